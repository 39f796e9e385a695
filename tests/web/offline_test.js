// The page as an installed, offline game in headless Chromium: what a first visit transfers,
// the manifest and its icons, the service worker in control, play with the network off, a
// new version offered (never switched under a running game), play with IndexedDB missing or
// failing, and records kept right across two tabs and a closing tab. Run by
// scripts/stages/web.sh against a copy of the page it may rebuild.
//
//   node tests/web/offline_test.js URL PAGE_COPY SERVER_LOG SOURCE_DIR WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const { check, checksEnd, consoleWatch, frames, framesWait, figureFind, recordNames,
        recordsStored } = require('./page_checks');

const [url, site, serverLog, source, work] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };

// The server's log as [path, status] per request.
function served() {
  return fs.readFileSync(serverLog, 'latin1').split('\n')
    .map((line) => /"GET (\S+) HTTP\/[\d.]+" (\d+)/.exec(line)).filter(Boolean)
    .map((m) => [m[1].replace(/^\//, '') || 'index.html', Number(m[2])]);
}

async function tabOpen(context, init) {
  const page = await context.newPage();
  consoleWatch(page);
  if (init) await page.addInitScript(init);
  await page.goto(url);
  await framesWait(page, 60);
  return page;
}

// Start Game pressed on the menu: play frames with the figure follow.
async function playCheck(page, name) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + 150, box.y + 230);
  await page.mouse.down();
  await framesWait(page, 3);
  await page.mouse.up();
  let figure = null;
  for (let i = 0; i < 5 && !figure; ++i) {
    await framesWait(page, 10);
    figure = await figureFind(page);
  }
  check(`${name}: Start Game on the menu gives play frames with the figure`, figure !== null,
        figure ? figure.name : 'no figure found');
}

// A record file as the game writes it: the value, then three letters.
function recordBytes(value, holder) {
  const bytes = Buffer.alloc(7);
  bytes.writeInt32LE(value, 0);
  bytes.write(holder, 4, 'latin1');
  return Array.from(bytes);
}
// Saved as the platform saves it: a new file beside the record, synced (what the program's
// fsync asks of the file system), closed and renamed over the record; then, as the game
// does, the run that set it beside it, and the last run. Every run file begins alike: a run
// is told by the holder's letters after that.
const runBytes = (holder) => Array.from(Buffer.from('ZuvoRun\x1a' + holder, 'latin1'));
const recordWrite = (page, value, holder) => page.evaluate(([bytes, run, last]) => {
  for (const [name, contents] of [['score', bytes], ['score.run', run], ['last.run', last]]) {
    const stream = FS.open(`/zuvo/${name}.new-1-0`, 'w');
    FS.write(stream, new Uint8Array(contents), 0, contents.length);
    stream.node.mount.type.syncfs(stream.node.mount, false, () => {});
    FS.close(stream);
    FS.rename(`/zuvo/${name}.new-1-0`, `/zuvo/${name}`);
  }
}, [recordBytes(value, holder), runBytes(holder), runBytes(holder + '-last')]);
const valueOf = (bytes) => (bytes ? Buffer.from(bytes).readInt32LE(0) : null);
const holderOf = (bytes) => (bytes ? Buffer.from(bytes).subarray(8).toString('latin1') : null);
const runLocal = (page, name) => page.evaluate((name) => Array.from(FS.readFile('/zuvo/' + name)), name).then(holderOf);
const recordLocal = async (page) => valueOf(await page.evaluate(() => Array.from(FS.readFile('/zuvo/score'))));
// What IndexedDB holds for the score, read past the game's file system.
const fileStored = (page, name) => page.evaluate((name) => new Promise((resolve) => {
  const open = indexedDB.open('/zuvo');
  open.onsuccess = () => {
    const request = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/zuvo/' + name);
    request.onsuccess = () => resolve(request.result ? Array.from(request.result.contents) : null);
  };
  open.onerror = () => resolve(null);
}), name);
const recordStored = async (page) => valueOf(await fileStored(page, 'score'));
const runStored = async (page, name) => holderOf(await fileStored(page, name));

async function firstVisitCheck(context) {
  const before = served().length;  // the other tests' requests
  const page = await tabOpen(context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const controlled = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 })
    .then(() => true, () => false);
  check('the service worker controls the page after the first visit', controlled);

  // Every body once: the service worker keeps what the page has just loaded without sending
  // it again; the program and data only compressed.
  const bodies = served().slice(before).filter(([, status]) => status === 200).map(([name]) => name);
  const bytes = bodies.reduce((sum, name) => sum + fs.statSync(path.join(site, name)).size, 0);
  const twice = bodies.filter((name, i) => bodies.indexOf(name) !== i);
  check('a first visit sends each file once, the program, its script and the data compressed, 1.5 MB at most',
        twice.length === 0 && ['zuvo.js', 'zuvo.wasm', 'zuvo.data'].every((name) => !bodies.includes(name)) && bytes <= 1.5e6,
        `${bodies.length} files, ${(bytes / 1e6).toFixed(2)} MB of bodies; sent twice: ${twice.join(' ') || 'none'}`);
  return page;
}

async function manifestCheck(page) {
  const client = await page.context().newCDPSession(page);
  const errors = (await client.send('Page.getInstallabilityErrors')).installabilityErrors;
  check('the browser finds the page installable', errors.length === 0,
        errors.map((e) => e.errorId).join(' '));
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  const fields = ['name', 'short_name', 'display', 'orientation', 'theme_color', 'background_color'];
  check('the manifest: names, full screen, landscape, colours',
        manifest.name === 'Zuvo' && manifest.short_name === 'Zuvo' && manifest.display === 'fullscreen' &&
        manifest.orientation === 'landscape' && /^#[0-9a-f]{6}$/.test(manifest.theme_color) &&
        /^#[0-9a-f]{6}$/.test(manifest.background_color), fields.map((f) => `${f} ${manifest[f]}`).join(', '));
  // Each icon at its stated size; the maskable one opaque, the figure inside the safe circle
  // (80 % of the side) that every mask keeps, only ground colour outside it.
  const icons = await page.evaluate((list) => Promise.all(list.map(async (icon) => {
    const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const data = c.getImageData(0, 0, bitmap.width, bitmap.height).data, size = bitmap.width;
    let outside = 0, transparent = 0, figure = 0;
    for (let y = 0; y < size; ++y) {
      for (let x = 0; x < size; ++x) {
        const o = (y * size + x) * 4, r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
        const ground = data[o] === data[0] && data[o + 1] === data[1] && data[o + 2] === data[2];
        if (data[o + 3] < 255) ++transparent;
        if (r > 0.4 * size && !ground) ++outside;
        if (!ground) ++figure;
      }
    }
    return { ...icon, width: bitmap.width, height: bitmap.height, outside, transparent, figure };
  })), manifest.icons);
  const sized = icons.every((i) => i.sizes === `${i.width}x${i.height}`);
  check('icons at 192 and 512 and a maskable one, each at its size',
        sized && icons.some((i) => i.width === 192) && icons.some((i) => i.width === 512 && i.purpose === 'any') &&
        icons.some((i) => i.purpose === 'maskable'), icons.map((i) => `${i.src} ${i.width}x${i.height}`).join(', '));
  const maskable = icons.find((i) => i.purpose === 'maskable') || {};
  check('the maskable icon: opaque, the figure within the safe circle',
        maskable.transparent === 0 && maskable.outside === 0 && maskable.figure > 0.1 * maskable.width ** 2,
        `${maskable.transparent} transparent, ${maskable.outside} figure pixels outside, ${maskable.figure} figure pixels`);
}

async function offlineCheck(context, page) {
  const responses = [];
  const listen = (response) => responses.push(response);
  page.on('response', listen);
  await context.setOffline(true);
  await page.reload();
  await framesWait(page, 60);
  await playCheck(page, 'reloaded with the network off');
  page.off('response', listen);
  // The program's script runs from the page's own memory (a blob: address), not the network.
  const elsewhere = responses.filter((r) => !r.fromServiceWorker() && !r.url().startsWith('blob:')).map((r) => r.url());
  check('with the network off the service worker answers every request', responses.length >= 6 && !elsewhere.length,
        `${responses.length} responses; not by it: ${elsewhere.join(' ') || 'none'}`);
  await context.setOffline(false);
}

// The copy of the page rebuilt with a change: a new version for the service worker.
function pageRebuild(mark) {
  fs.appendFileSync(path.join(site, 'index.html'), `<!-- ${mark} -->\n`);
  execFileSync('cmake', [`-DPAGE=${site}`, `-DTEMPLATE=${path.join(source, 'sw.js')}`, '-P',
                         path.join(source, 'page_version.cmake')]);
}

const workerVersion = (page) => page.evaluate(() => new Promise((resolve) => {
  navigator.serviceWorker.addEventListener('message', (event) => resolve(event.data.version), { once: true });
  navigator.serviceWorker.controller.postMessage('zuvo-version');
}));

// The page's registration looks for a new version; what became of the worker it found:
// 'installed', 'redundant' (its install failed) or 'none'.
const workerUpdate = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  await registration.update();
  const worker = registration.installing || registration.waiting;
  if (!worker) return 'none';
  while (worker.state !== 'installed' && worker.state !== 'redundant')
    await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
  return worker.state;
});

const pageText = (page) => page.evaluate(() => fetch('index.html').then((r) => r.text()));
const cachesKept = (page) => page.evaluate(() => caches.keys());

// A deployment caught half way: a file changed after the version was named. Its sum does not
// match, so the new worker is never installed, nothing is offered and the old version serves on.
async function halfDeployedCheck(page, old) {
  pageRebuild('half');
  const css = path.join(site, 'zuvo.css'), good = fs.readFileSync(css);
  fs.appendFileSync(css, '/* changed after the version */\n');
  const state = await workerUpdate(page);
  await framesWait(page, 30);
  const offered = await page.locator('#update').count();
  check('a file changed after its version was named: no new version installed, none offered, the old one serves on',
        state === 'redundant' && offered === 0 && (await workerVersion(page)) === old &&
        !(await pageText(page)).includes('half'), `the new worker ${state}, ${offered} offers`);
  fs.writeFileSync(css, good);
}

// The page registered its worker long before (no worker waiting then), so the offer can only
// come from the registration's updatefound.
async function updateCheck(page, context) {
  const old = await workerVersion(page);
  const waitingAtStart = await page.evaluate(() => navigator.serviceWorker.getRegistration()
    .then((r) => r.installing !== null || r.waiting !== null));
  await halfDeployedCheck(page, old);
  pageRebuild('rebuilt');
  const state = await workerUpdate(page);
  await page.locator('#update').waitFor({ timeout: 30000 }).catch(() => {});
  const text = await page.locator('#update').innerText().catch(() => 'no offer');
  const running = await frames(page);
  await framesWait(page, 30);
  check('a rebuilt page: "A new version is ready" offered to the open page while the game plays on in the old one',
        !waitingAtStart && state === 'installed' && /A new version is ready/.test(text) &&
        (await workerVersion(page)) === old && (await frames(page)) > running,
        `${text.replace(/\s+/g, ' ')}; the new worker ${state}`);

  // A second tab opened meanwhile has the old version; it keeps getting the old version's
  // files after the first tab takes the new one.
  const other = await tabOpen(context);
  const otherBefore = await pageText(other);
  await Promise.all([page.waitForEvent('load'), page.locator('#update button:not(.close)').click()]);
  await framesWait(page, 60);
  const now = await workerVersion(page);
  const otherAfter = await pageText(other);
  check('Reload brings the new version; a tab opened before it is served its own version to the last file',
        now !== old && (await pageText(page)).includes('rebuilt') && !otherBefore.includes('rebuilt') &&
        otherAfter === otherBefore && (await cachesKept(page)).includes(`zuvo-${old}`),
        `${old} -> ${now}, the other tab ${otherAfter === otherBefore ? 'kept its version' : 'was given the new one'}, ` +
        `caches ${(await cachesKept(page)).join(' ')}`);
  await other.close();
  await page.reload();
  let kept = [];
  for (let i = 0; i < 10 && kept.length !== 1; ++i) {  // the worker tidies as the page starts
    await framesWait(page, 30);
    kept = (await cachesKept(page)).filter((name) => name !== 'zuvo-tabs');
  }
  check('the old version goes once no tab uses it', kept.length === 1 && kept[0] === `zuvo-${now}`,
        `caches ${kept.join(' ')}`);
}

// IndexedDB missing, or failing at every open: the game plays, the page says so.
const storageFaults = [
  ['IndexedDB missing', () => Object.defineProperty(window, 'indexedDB', { get: () => undefined })],
  ['IndexedDB failing to open', () => {
    IDBFactory.prototype.open = function() {
      const request = { error: new DOMException('failed', 'UnknownError') };
      setTimeout(() => request.onerror({ target: request, preventDefault() {} }));
      return request;
    };
  }],
];

async function storageFaultCheck(name, init) {
  const context = await browserLaunch(chromium, path.join(work, 'fault-profile'), viewport);
  const page = await tabOpen(context, init);
  const notice = await page.locator('#notices').innerText();
  check(`${name}: the page says the records will not be kept`,
        /records will not be kept/.test(notice) && !(await page.evaluate(() => Module.zuvo.recordsKept)), notice);
  await playCheck(page, name);
  await context.close();
  fs.rmSync(path.join(work, 'fault-profile'), { recursive: true, force: true });
}

async function tabsCheck(context) {
  const first = await tabOpen(context);
  const second = await tabOpen(context);
  const asked = await first.evaluate(() => Module.zuvo.persistAsked);
  await recordWrite(second, 500, 'BBB');
  await framesWait(second, 10);
  await recordWrite(first, 100, 'AAA');
  await framesWait(first, 10);
  check('a tab never stores a worse record, nor its run, over a better one from another tab',
        (await recordStored(first)) === 500 && (await recordLocal(first)) === 500 &&
        (await runStored(first, 'score.run')) === 'BBB' && (await runLocal(first, 'score.run')) === 'BBB',
        `stored ${await recordStored(first)} with the run of ${await runStored(first, 'score.run')}, ` +
        `the worse tab now holds ${await recordLocal(first)} with ${await runLocal(first, 'score.run')}`);
  const beaten = await first.locator('#notices').innerText();
  check('the worse tab says another tab holds a better record', /Another tab/.test(beaten), beaten);
  await recordWrite(first, 900, 'AAA');
  await framesWait(first, 10);
  check('a better record is stored over the other tab\'s, with its run',
        (await recordStored(second)) === 900 && (await runStored(second, 'score.run')) === 'AAA',
        `stored ${await recordStored(second)} with the run of ${await runStored(second, 'score.run')}`);
  check('persistent storage asked once a record is stored, not before',
        !asked && (await second.evaluate(() => Module.zuvo.persistAsked)), `before ${asked}`);

  // The game paused (focus away: no frames, no store after a frame), a record written, the
  // tab closed at once: the next page to start has it, and nothing else is left stored.
  await first.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await first.waitForTimeout(200);
  await recordWrite(first, 1200, 'CCC');
  await first.close({ runBeforeUnload: true });
  await second.close();
  const next = await tabOpen(context);
  const keys = await recordsStored(next);
  const kept = recordNames.concat(['score.run', 'last.run']);
  const runs = [await runLocal(next, 'score.run'), await runLocal(next, 'last.run')];
  check('a record and runs written just before its tab closes are stored; the records and runs alone stored',
        (await recordStored(next)) === 1200 && (await recordLocal(next)) === 1200 &&
        runs[0] === 'CCC' && runs[1] === 'CCC-last' &&
        keys.length === kept.length && kept.every((name) => keys.includes(`/zuvo/${name}`)),
        `stored ${await recordStored(next)}, in the page ${await recordLocal(next)} with the runs of ${runs.join(', ')}; ${keys.join(' ')}`);
  await next.close();
}

(async () => {
  const profile = path.join(work, 'offline-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = await firstVisitCheck(context);
  await manifestCheck(page);
  await offlineCheck(context, page);
  await tabsCheck(context);
  const updated = await tabOpen(context);
  await page.close();
  await updateCheck(updated, context);
  await context.close();
  for (const [name, init] of storageFaults) await storageFaultCheck(name, init);
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
