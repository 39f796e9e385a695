// The page in headless Chromium against the native game: the menu as the native menu
// frame, the records screen, play with the figure, a record saved, kept over a reload and
// a browser restart, sound running, no console errors. Run by web/test.sh.
//
//   node web/page_test.js URL NATIVE_REPLAY DATA_DIR WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pngRead } = require('./png_read');
const { browserLaunch } = require('./browser');

const [url, replay, dataDir, work] = process.argv.slice(2);
const results = [];
const consoleErrors = [];

function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Native frames from zuvo-replay for a script, in a fresh copy of the data with the given
// record files: {frame number: rgba}.
function nativeFrames(name, script, frames, records) {
  const dir = path.join(work, name), data = path.join(dir, 'data'), png = path.join(dir, 'png');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(png, { recursive: true });
  fs.cpSync(dataDir, data, { recursive: true, filter: (f) => f === dataDir || /\.(bmp|wav)$/.test(f) });
  for (const [file, bytes] of Object.entries(records || {})) fs.writeFileSync(path.join(data, file), bytes);
  fs.writeFileSync(path.join(dir, 'script.jsonl'), script.map((e) => JSON.stringify(e)).join('\n') + '\n');
  execFileSync(replay, ['--data', data, '--script', path.join(dir, 'script.jsonl'), '--frames',
                        String(Math.max(...frames) + 1), '--png', png, '--png-every', '10']);
  const out = {};
  for (const f of frames) out[f] = pngRead(path.join(png, `frame_${String(f).padStart(6, '0')}.png`)).rgba;
  return out;
}

// The pixels the native game leaves unchanged over the given frames: the ones to compare.
function stillPixels(frames) {
  const list = Object.values(frames), still = [];
  for (let i = 0; i < 800 * 600; ++i) {
    const o = i * 4;
    if (list.every((f) => f[o] === list[0][o] && f[o + 1] === list[0][o + 1] && f[o + 2] === list[0][o + 2]))
      still.push(i);
  }
  return { reference: list[0], still };
}

function mismatches(canvas, { reference, still }) {
  let wrong = 0;
  for (const i of still) {
    const o = i * 4;
    if (canvas[o] !== reference[o] || canvas[o + 1] !== reference[o + 1] || canvas[o + 2] !== reference[o + 2]) {
      if (process.env.ZUVO_PAGE_TEST_VERBOSE && wrong < 30)
        console.log(`  at ${i % 800},${Math.floor(i / 800)}: page ${canvas.slice(o, o + 3).join(' ')}, native ${reference.slice(o, o + 3).join(' ')}`);
      ++wrong;
    }
  }
  return wrong;
}

// The page's picture against the native frames: every pixel they leave unchanged must agree,
// and those must be nearly the whole picture (empty or noisy native frames would otherwise
// compare next to nothing).
function pictureCheck(name, canvas, native) {
  const wrong = mismatches(canvas, native), share = native.still.length / (800 * 600);
  check(name, wrong === 0 && share >= 0.99,
        `${wrong} of ${native.still.length} unchanging pixels (${(100 * share).toFixed(1)}% of the picture) differ`);
}

async function canvasPixels(page) {
  return Buffer.from(await page.evaluate(() => {
    const canvas = Module.canvas;
    return Array.from(canvas.getContext('2d').getImageData(0, 0, 800, 600).data);
  }));
}

const frames = (page) => page.evaluate(() => (window.Module && Module.zuvo ? Module.zuvo.frames : 0));
async function framesWait(page, more) {
  const target = (await frames(page)) + more;
  await page.waitForFunction((n) => window.Module && Module.zuvo && Module.zuvo.frames >= n, target,
                             { timeout: 30000 });
}

// The canvas is 800 x 600 CSS pixels in the chosen window, so picture and page agree.
const viewport = { width: 800, height: 640 };
async function pageOpen(context) {
  const page = context.pages()[0] || (await context.newPage());
  page.on('console', (m) => { if (m.type() === 'error') consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(e.message));
  await page.setViewportSize(viewport);
  await page.goto(url);
  await framesWait(page, 60);
  return page;
}

async function click(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + x, box.y + y);
  await page.mouse.down();
  await framesWait(page, 3);
  await page.mouse.up();
}

async function keyTap(page, code) {
  await page.keyboard.down(code);
  await framesWait(page, 3);
  await page.keyboard.up(code);
  await framesWait(page, 3);
}

// Finds one of the figure's pictures (read by the browser from the packed BMPs) at any
// place in the canvas: 40 of its opaque pixels, all exact.
function figureVisible(page) {
  return page.evaluate(async () => {
    const names = ['typ.bmp', 'typ2.bmp', 'typrunter.bmp', 'typrechts.bmp', 'typrechtsoben.bmp', 'typlinkssoben.bmp'];
    const frame = Module.canvas.getContext('2d').getImageData(0, 0, 800, 600).data;
    for (const name of names) {
      const bitmap = await createImageBitmap(new Blob([FS.readFile('/data/' + name)]),
                                             { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      c.drawImage(bitmap, 0, 0);
      const sprite = c.getImageData(0, 0, bitmap.width, bitmap.height).data, opaque = [];
      for (let i = 0; i < bitmap.width * bitmap.height; ++i)
        if (!(sprite[i * 4] === 255 && sprite[i * 4 + 1] === 0 && sprite[i * 4 + 2] === 255)) opaque.push(i);
      const samples = [];
      for (let k = 0; k < 40; ++k) {
        const i = opaque[Math.floor(k * opaque.length / 40)];
        samples.push([i % bitmap.width, Math.floor(i / bitmap.width), sprite[i * 4], sprite[i * 4 + 1], sprite[i * 4 + 2]]);
      }
      for (let y = 0; y + bitmap.height <= 600; ++y)
        for (let x = 0; x + bitmap.width <= 800; ++x)
          if (samples.every(([sx, sy, r, g, b]) => {
            const o = ((y + sy) * 800 + x + sx) * 4;
            return frame[o] === r && frame[o + 1] === g && frame[o + 2] === b;
          })) return name;
    }
    return '';
  });
}

const recordNames = ['score', 'floor', 'Round'];
const recordsInPage = (page) => page.evaluate((names) => {
  const out = {};
  for (const name of names) {
    try { out[name] = Array.from(FS.readFile('/zuvo/' + name)); } catch (e) { /* none yet */ }
  }
  return out;
}, recordNames);
// What IndexedDB holds, read past the game's file system.
const recordsStored = (page) => page.evaluate(() => new Promise((resolve) => {
  const open = indexedDB.open('/zuvo');
  open.onsuccess = () => {
    const request = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
    request.onsuccess = () => resolve(request.result);
  };
  open.onerror = () => resolve([]);
}));

const recordsClick = [{ frame: 2, move: [300, 330] }, { frame: 10, press: [1] }, { frame: 13, release: [1] }];

async function recordsScreenCheck(page, name, records) {
  await click(page, 300, 330);
  await framesWait(page, 60);
  const native = stillPixels(nativeFrames(name, recordsClick, [40, 50, 60], records));
  pictureCheck(`${name}: the records screen as the native one`, await canvasPixels(page), native);
}

(async () => {
  const profile = path.join(work, 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  let context = await browserLaunch(chromium, profile, viewport);
  let page = await pageOpen(context);

  const menu = stillPixels(nativeFrames('menu', [], [30, 40, 50, 60]));
  pictureCheck('menu as the native menu frame', await canvasPixels(page), menu);

  await recordsScreenCheck(page, 'records-empty', {});
  const audio = await page.evaluate(() => Module.zuvo);
  check('sound running after the first click', audio.audioState === 'running', audio.audioState);
  check("the mixer's output is not silent", audio.audioPeak > 1000, `peak ${audio.audioPeak}`);
  check('audio latency at most 100 ms', audio.audioLatencyMs <= 100, `${audio.audioLatencyMs.toFixed(1)} ms`);

  // Back, then Start Game; with the pointer locked, moves are relative.
  await click(page, 150, 530);
  await framesWait(page, 10);
  await click(page, 150, 230);
  let figure = '';
  for (let i = 0; i < 5 && !figure; ++i) {
    await framesWait(page, 10);
    figure = await figureVisible(page);
  }
  check('Start Game gives play frames with the figure', figure !== '', figure || 'no figure found');

  // Off the floors to the right until the figure falls out, then a name and M saves.
  const box = await page.locator('#canvas').boundingBox();
  for (let x = 150; x <= 800; x += 25) await page.mouse.move(box.x + Math.min(x, 799), box.y + 230);
  await framesWait(page, 240);
  for (const code of ['KeyW', 'KeyE', 'KeyB', 'Enter']) await keyTap(page, code);
  await keyTap(page, 'KeyM');
  await framesWait(page, 30);
  const saved = await recordsInPage(page);
  const holder = saved.score ? Buffer.from(saved.score.slice(4)).toString('latin1') : '';
  check('a record saved', Object.keys(saved).length === 3 && holder === 'Web',
        `${Object.keys(saved).join(' ')}, holder "${holder}"`);
  const stored = await recordsStored(page);
  check('the records written through to IndexedDB', recordNames.every((n) => stored.includes('/zuvo/' + n)),
        stored.join(' '));

  await page.reload();
  await framesWait(page, 60);
  const reloaded = await recordsInPage(page);
  check('the records back after a reload', JSON.stringify(reloaded) === JSON.stringify(saved));
  const bytes = Object.fromEntries(Object.entries(reloaded).map(([n, b]) => [n, Buffer.from(b)]));
  await recordsScreenCheck(page, 'records-reloaded', bytes);

  await context.close();
  context = await browserLaunch(chromium, profile, viewport);
  page = await pageOpen(context);
  const restarted = await recordsInPage(page);
  check('the records back after a browser restart', JSON.stringify(restarted) === JSON.stringify(saved));

  // A lost focus pauses the game (no frames) until it comes back.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await page.waitForTimeout(300);
  const paused = await frames(page);
  await page.waitForTimeout(500);
  const pausedAfter = await frames(page);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await framesWait(page, 10);
  check('no frames while the focus is away, frames again when it is back', pausedAfter - paused <= 1,
        `${pausedAfter - paused} frames in 0.5 s away`);

  // With the pointer given back to the browser, Escape reaches the game and ends it; the
  // page then offers to play again.
  await click(page, 400, 300);
  await page.evaluate(() => document.exitPointerLock());
  await page.keyboard.down('Escape');
  await page.waitForFunction(() => Module.zuvo.ended, null, { timeout: 10000 });
  await page.keyboard.up('Escape');
  const again = await page.locator('#again').isVisible();
  check('Escape ends the game and the page offers to play again', again);
  await page.locator('#again').click();
  // A game running again: not ended, and its frames go on.
  const anew = await page.waitForFunction(
    () => window.Module && Module.zuvo && Module.zuvo.frames >= 60 && !Module.zuvo.ended, null,
    { timeout: 30000 }).then(() => framesWait(page, 30)).then(() => true, () => false);
  check('play again starts the game anew', anew);
  pictureCheck('play again: the menu as the native menu frame', await canvasPixels(page), menu);
  await context.close();

  check('no console errors', consoleErrors.length === 0, consoleErrors.join(' | '));
  const failed = results.filter((ok) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
