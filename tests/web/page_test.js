// The page in headless Chromium against the native game: the menu as the native menu
// frame, the sounds it makes as the native build's, the records screen, play with the
// figure, a record saved, kept over a reload and a browser restart, sound running, no
// console errors. Run by scripts/stages/web.sh.
//
//   node tests/web/page_test.js URL NATIVE_REPLAY DATA_DIR WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const {
  check, checksEnd, consoleWatch, nativeFrames, stillPixels, pictureCheck, canvasPixels, frames,
  framesWait, figureFind, recordsInPage, recordsStored, recordNames, recordsScreenCheck, click, keyTap,
} = require('./page_checks');

const [url, replay, dataDir, work] = process.argv.slice(2);
const native = { replay, dataDir, work };

// The canvas is 800 x 600 CSS pixels in the chosen window, so picture and page agree.
const viewport = { width: 800, height: 640 };
async function pageOpen(context) {
  const page = context.pages()[0] || (await context.newPage());
  consoleWatch(page);
  await page.setViewportSize(viewport);
  await page.goto(url);
  await framesWait(page, 60);
  return page;
}

(async () => {
  const profile = path.join(work, 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  let context = await browserLaunch(chromium, profile, viewport);
  let page = await pageOpen(context);

  const menu = stillPixels(nativeFrames(native, 'menu', [], [30, 40, 50, 60]));
  pictureCheck('menu as the native menu frame', await canvasPixels(page), menu);

  // The page makes the sounds itself with the data generator's code: the native build's files,
  // but for a sample now and then one step apart (the browser's maths library may round a
  // sine the other way; the game's play never reads its sounds).
  const made = await page.evaluate(() => FS.readdir('/data').filter((name) => name.endsWith('.wav'))
    .map((name) => [name, Array.from(FS.readFile('/data/' + name))]));
  const wanted = fs.readdirSync(dataDir).filter((name) => name.endsWith('.wav'));
  const header = 44;
  const compared = made.map(([name, bytes]) => {
    const file = path.join(dataDir, name);
    const expected = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
    const ours = Buffer.from(bytes);
    let apart = 0, far = ours.length !== expected.length || !ours.subarray(0, header).equals(expected.subarray(0, header));
    for (let i = header; !far && i + 1 < ours.length; i += 2) {
      const step = Math.abs(ours.readInt16LE(i) - expected.readInt16LE(i));
      apart += step !== 0;
      far = step > 1;
    }
    return { name, far, text: `${name}: ${far ? 'not the same file' : `${apart} of ${(ours.length - header) / 2} samples one step apart`}` };
  });
  check("the page's sounds are the native build's files, a sample at most one step apart",
        made.length === wanted.length && made.length > 0 && compared.every((c) => !c.far),
        `made ${made.length} of ${wanted.length}; ${compared.map((c) => c.text).join(', ')}`);

  await click(page, 300, 330);
  await recordsScreenCheck(page, native, 'records-empty', {});
  const audio = await page.evaluate(() => Module.zuvo);
  check('sound running after the first click', audio.audioState === 'running', audio.audioState);
  check("the mixer's output is not silent", audio.audioPeak > 1000, `peak ${audio.audioPeak}`);
  check('audio latency at most 100 ms', audio.audioLatencyMs <= 100, `${audio.audioLatencyMs.toFixed(1)} ms`);

  // Back, then Start Game; with the pointer locked, moves are relative.
  await click(page, 150, 530);
  await framesWait(page, 10);
  await click(page, 150, 230);
  let figure = null;
  for (let i = 0; i < 5 && !figure; ++i) {
    await framesWait(page, 10);
    figure = await figureFind(page);
  }
  check('Start Game gives play frames with the figure', figure !== null, figure ? figure.name : 'no figure found');

  // Off the floors to the right until the figure falls out, then a name and M saves.
  const box = await page.locator('#canvas').boundingBox();
  for (let x = 150; x <= 800; x += 25) await page.mouse.move(box.x + Math.min(x, 799), box.y + 230);
  await framesWait(page, 240);
  // W held while the page loses the focus: its release goes elsewhere, and the next W
  // must still type.
  await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyW', key: 'w' })));
  await framesWait(page, 3);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await framesWait(page, 3);
  for (const code of ['KeyW', 'KeyB', 'Enter']) await keyTap(page, code);
  await keyTap(page, 'KeyM');
  await framesWait(page, 30);
  const saved = await recordsInPage(page);
  const holder = saved.score ? Buffer.from(saved.score.slice(4)).toString('latin1') : '';
  check('a record saved, named by a key pressed again after a focus loss',
        Object.keys(saved).length === 3 && holder === 'Wwb',
        `${Object.keys(saved).join(' ')}, holder "${holder}"`);
  const stored = await recordsStored(page);
  check('the records written through to IndexedDB', recordNames.every((n) => stored.includes('/zuvo/' + n)),
        stored.join(' '));

  await page.reload();
  await framesWait(page, 60);
  const reloaded = await recordsInPage(page);
  check('the records back after a reload', JSON.stringify(reloaded) === JSON.stringify(saved));
  const bytes = Object.fromEntries(Object.entries(reloaded).map(([n, b]) => [n, Buffer.from(b)]));
  await click(page, 300, 330);
  await recordsScreenCheck(page, native, 'records-reloaded', bytes);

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

  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
