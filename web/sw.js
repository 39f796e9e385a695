// The page's service worker: keeps the page, its program and its data, named by their
// content, and serves them with or without a network. A newer version is fetched in the
// background and waits until the page asks for it (the player's choice, never under a running
// game). Each tab is served the version it was opened with, to its last file, so a tab still
// loading when another takes the new version never mixes the two; an older version goes once
// no open tab uses it. The build writes the version and the files' sums below
// (page_version.cmake).
'use strict';
const version = '@ZUVO_VERSION@';
const sums = @ZUVO_FILES@;  // file name: SHA-256 in hex
const cacheName = 'zuvo-' + version;
const scope = new URL(self.registration.scope);

async function hex(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', buffer));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// A file as this version has it: from the HTTP cache when still current there (the page has
// just loaded it; the page itself by the folder's address, as it was navigated to), else from
// the server; its sum checked, so a server half way through a deployment never leaves a mix
// of two versions in the cache.
async function versionFetch(name) {
  for (const mode of ['no-cache', 'reload']) {
    const response = await fetch(new URL(name === 'index.html' ? './' : name, scope), { cache: mode });
    if (response.ok && (await hex(await response.clone().arrayBuffer())) === sums[name]) return response;
  }
  throw new Error(`${name} is not the one of version ${version}`);
}

async function versionCache() {
  const cache = await caches.open(cacheName);
  try {
    const responses = await Promise.all(Object.keys(sums).map(versionFetch));
    await Promise.all(Object.keys(sums).map((name, i) => cache.put(new URL(name, scope), responses[i])));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

// Which version each open tab was opened with, kept where the next version's worker finds it.
const tabsCacheName = 'zuvo-tabs';
const tabKey = (id) => new URL(`zuvo-tab/${id}`, scope);

async function tabBind(id) {
  if (id) await (await caches.open(tabsCacheName)).put(tabKey(id), new Response(cacheName));
}

async function tabCacheName(id) {
  const bound = id && (await (await caches.open(tabsCacheName)).match(tabKey(id)));
  return bound ? bound.text() : cacheName;
}

// The versions and bindings of tabs no longer open go; this version stays.
async function othersDrop() {
  const open = new Set((await self.clients.matchAll({ type: 'window', includeUncontrolled: true })).map((c) => c.id));
  const tabs = await caches.open(tabsCacheName);
  const used = new Set([cacheName]);
  for (const key of await tabs.keys()) {
    const id = new URL(key.url).pathname.split('/').pop();
    if (open.has(id)) used.add(await (await tabs.match(key)).text());
    else await tabs.delete(key);
  }
  for (const name of await caches.keys())
    if (name.startsWith('zuvo-') && name !== tabsCacheName && !used.has(name)) await caches.delete(name);
}

self.addEventListener('install', (event) => event.waitUntil(versionCache()));
self.addEventListener('activate', (event) => event.waitUntil(othersDrop().then(() => self.clients.claim())));
self.addEventListener('message', (event) => {
  if (event.data === 'zuvo-update') self.skipWaiting();
  else if (event.data === 'zuvo-version') event.source.postMessage({ version });
  else if (event.data === 'zuvo-started') event.waitUntil(othersDrop());
});

// A file of the version its tab was opened with, from that version's cache alone.
async function tabFile(cacheNameOfTab, name, request) {
  const cache = await caches.open(cacheNameOfTab);
  return (await cache.match(new URL(name, scope))) || fetch(request);
}

// The page's files come from the cache of the tab's version, anything else from the network.
// A tab's opening binds it to this version.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  if (event.request.mode === 'navigate') {
    event.respondWith(tabFile(cacheName, 'index.html', event.request));
    event.waitUntil(tabBind(event.resultingClientId));
    return;
  }
  // An older version's files are looked up whatever this version names.
  const name = url.pathname.slice(scope.pathname.length);
  event.respondWith(tabCacheName(event.clientId).then((tabCache) => tabFile(tabCache, name, event.request)));
});
