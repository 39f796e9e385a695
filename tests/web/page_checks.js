// What the page's tests share: checks and their tally, native frames from zuvo-replay to
// compare the canvas with, the game's frame count, the figure and the pointer found in the
// canvas, the records in the page and in IndexedDB, console errors, the frames' sums, the run
// tools' menu and the notices.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pngRead } = require('./png_read');

const results = [];
const consoleErrors = [];

function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// The tally; exits with 1 when a check failed.
function checksEnd() {
  check('no console errors', consoleErrors.length === 0, consoleErrors.join(' | '));
  const failed = results.filter((ok) => !ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// Console errors are failures, but for those `provoked(message)` says the test asked for.
function consoleWatch(page, provoked = () => false) {
  page.on('console', (m) => { if (m.type() === 'error' && !provoked(m)) consoleErrors.push(m.text()); });
  page.on('pageerror', (e) => consoleErrors.push(e.message));
}

// Native frames from zuvo-replay for a script, in a fresh copy of the data with the given
// record files: {frame number: rgba}. The tool, the data and a work folder come first.
function nativeFrames({ replay, dataDir, work }, name, script, frames, records) {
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

// Finds one of the given pictures (read by the browser from the packed BMPs) at any place
// in the canvas: 40 of its opaque pixels, all exact but `missed` (for something drawn over
// it). {name, x, y} of the first found, or null.
function pictureFind(page, names, missed = 0) {
  return page.evaluate(async ([names, missed]) => {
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
      const fits = (x, y) => {
        let wrong = 0;
        for (const [sx, sy, r, g, b] of samples) {
          const o = ((y + sy) * 800 + x + sx) * 4;
          if ((frame[o] !== r || frame[o + 1] !== g || frame[o + 2] !== b) && ++wrong > missed) return false;
        }
        return true;
      };
      for (let y = 0; y + bitmap.height <= 600; ++y)
        for (let x = 0; x + bitmap.width <= 800; ++x)
          if (fits(x, y)) return { name, x, y };
    }
    return null;
  }, [names, missed]);
}

const figureFind = (page, missed) => pictureFind(page, ['typ.bmp', 'typ2.bmp', 'typrunter.bmp', 'typrechts.bmp',
                                                'typrechtsoben.bmp', 'typlinkssoben.bmp'], missed);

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


// A click on the picture at (x, y) in its pixels (the picture shown at 800 x 600 CSS pixels),
// held for a few frames.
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

const recordsClick = (at) => [{ frame: 2, move: at }, { frame: 10, press: [1] }, { frame: 13, release: [1] }];

// After "Records" was pressed in the page: its screen against the native one with `records`,
// "Records" pressed with the pointer at `at`.
async function recordsScreenCheck(page, native, name, records, at = [300, 330]) {
  await framesWait(page, 60);
  const reference = stillPixels(nativeFrames(native, name, recordsClick(at), [40, 50, 60], records));
  pictureCheck(`${name}: the records screen as the native one`, await canvasPixels(page), reference);
}

// Every picture the page shows, summed as zuvo-replay --sums sums a frame (FNV-1a over the
// pixels' colours in four lanes), in 32-bit halves.
function frameSumsKeep() {
  const prime = 435;  // 2^40 + 435
  const step = (sum, high, low) => {
    const h = (sum[0] ^ high) >>> 0, l = (sum[1] ^ low) >>> 0;
    const low435 = l * prime;
    return [(h * prime + Math.floor(low435 / 4294967296) + ((l << 8) >>> 0)) >>> 0, low435 >>> 0];
  };
  window.zuvoTestSums = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(image, ...rest) {
    const d = image.data, lanes = [0, 1, 2, 3].map((k) => [0xCBF29CE4, 0x84222325 + k]);
    for (let i = 0, p = 0; p < d.length; ++i, p += 4) {
      const lane = lanes[i & 3];
      [lane[0], lane[1]] = step(lane, 0, (d[p] << 16) | (d[p + 1] << 8) | d[p + 2]);
    }
    let sum = [0xCBF29CE4, 0x84222325];
    for (const lane of lanes) sum = step(sum, lane[0], lane[1]);
    window.zuvoTestSums.push(sum.map((v) => v.toString(16).padStart(8, '0')).join(''));
    return put.call(this, image, ...rest);
  };
}

// A choice in the run tools' menu, the mouse taken back from the game first (as Escape does).
async function toolPick(page, id) {
  await page.evaluate(() => document.exitPointerLock());
  await page.locator('#tools-open').click();
  await page.locator('#' + id).click();
}

// The notices' words; every notice closed.
const noticesText = (page) => page.locator('#notices').innerText();
const noticesClose = (page) => page.evaluate(() => document.querySelectorAll('#notices button.close').forEach((b) => b.click()));

module.exports = {
  check, checksEnd, consoleWatch, nativeFrames, stillPixels, pictureCheck, canvasPixels, frames,
  framesWait, pictureFind, figureFind, recordNames, recordsInPage, recordsStored, recordsScreenCheck,
  click, keyTap, frameSumsKeep, toolPick, noticesText, noticesClose,
};
