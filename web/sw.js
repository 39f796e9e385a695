// The page's service worker: keeps one version of the page, its program and its data, named
// by their content, and serves it with or without a network. A newer version is fetched in
// the background and waits until the page asks for it (the player's choice, never under a
// running game). The build writes the version and the files' sums below (page_version.cmake).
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

async function othersDrop() {
  for (const name of await caches.keys())
    if (name.startsWith('zuvo-') && name !== cacheName) await caches.delete(name);
}

self.addEventListener('install', (event) => event.waitUntil(versionCache()));
self.addEventListener('activate', (event) => event.waitUntil(othersDrop().then(() => self.clients.claim())));
self.addEventListener('message', (event) => {
  if (event.data === 'zuvo-update') self.skipWaiting();
  else if (event.data === 'zuvo-version') event.source.postMessage({ version });
});

// The page's own files come from this version's cache alone; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = event.request.mode === 'navigate' ? 'index.html' : url.pathname.slice(scope.pathname.length);
  if (!(name in sums)) return;
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(new URL(name, scope)))
    .then((response) => response || fetch(event.request)));
});
