// The page's runs (web/runs.js) in headless Chromium: before any run, watching and
// downloading say so in words; a run played and named; its last and best run downloaded as
// the files kept; the best run watched, marked as watched with its score, floor and round,
// every frame as the native game shows it watching the same file (frame sums), faster while
// Space is held, and "Play again" after it a game; a damaged and an empty file opened: a
// clear message and nothing played; a file too large to open said so. Run by scripts/stages/web.sh.
//
//   node tests/web/runs_test.js URL NATIVE_REPLAY DATA_DIR WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const { check, checksEnd, consoleWatch, framesWait, click, keyTap, frameSumsKeep, toolPick,
        noticesText, noticesClose } = require('./page_checks');

const [url, replay, dataDir, work] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };

async function downloadBytes(page, id) {
  const [download] = await Promise.all([page.waitForEvent('download'), toolPick(page, id)]);
  return fs.readFileSync(await download.path());
}

// Opens a file with "Open run…", says yes to leaving the game, and waits for the watch page
// to end: its message and frame count.
async function openRun(page, name, bytes) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), toolPick(page, 'run-open')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: bytes });
  await page.locator('#notices .question button:not(.close)').click();
  await page.waitForURL(/watch=/);
  await page.waitForFunction(() => window.Module && Module.zuvo && Module.zuvo.ended, null, { timeout: 30000 });
  return page.evaluate(() => ({ text: document.getElementById('ended-text').textContent, frames: Module.zuvo.frames }));
}

(async () => {
  const profile = path.join(work, 'runs-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = context.pages()[0] || (await context.newPage());
  consoleWatch(page);
  await page.addInitScript(frameSumsKeep);
  await page.goto(url);
  await framesWait(page, 30);

  await toolPick(page, 'run-watch');
  const none = await noticesText(page);
  await toolPick(page, 'run-last');
  const noLast = await noticesText(page);
  check('before any run: watching and downloading say there is none, the game plays on',
        /No best run yet/.test(none) && /No last run yet/.test(noLast) && !page.url().includes('watch'),
        `${none} | ${noLast}`);
  await noticesClose(page);

  // A run: Start Game, off the floors to the right, a name, M.
  await click(page, 150, 230);
  await framesWait(page, 30);
  const box = await page.locator('#canvas').boundingBox();
  for (let x = 150; x <= 800; x += 25) await page.mouse.move(box.x + Math.min(x, 799), box.y + 230);
  await framesWait(page, 240);
  for (const code of ['KeyR', 'KeyU', 'KeyN', 'Enter', 'KeyM']) await keyTap(page, code);
  await framesWait(page, 30);
  const kept = await page.evaluate(() => Object.fromEntries(['last.run', 'score.run', 'score'].map(
    (name) => [name, Array.from(FS.readFile('/zuvo/' + name))])));
  const last = await downloadBytes(page, 'run-last');
  const best = await downloadBytes(page, 'run-best');
  check('the last and the best run downloaded as the page keeps them',
        last.equals(Buffer.from(kept['last.run'])) && best.equals(Buffer.from(kept['score.run'])) && best.length > 100,
        `${last.length} and ${best.length} bytes`);

  // The best run watched: the native game's frames, with Space held a while.
  const runFile = path.join(work, 'best.run'), sumsFile = path.join(work, 'best.sums');
  fs.writeFileSync(runFile, best);
  const data = path.join(work, 'runs-data');
  fs.rmSync(data, { recursive: true, force: true });
  fs.cpSync(dataDir, data, { recursive: true, filter: (f) => f === dataDir || /\.(bmp|wav)$/.test(f) });
  execFileSync(replay, ['--data', data, '--watch', runFile, '--sums', sumsFile]);
  const native = fs.readFileSync(sumsFile, 'latin1').trim().split('\n').map((line) => line.split(' ')[1]);
  await toolPick(page, 'run-watch');
  const asked = await noticesText(page);
  await page.locator('#notices .question button:not(.close)').click();
  await page.waitForURL(/watch=score\.run/);
  await framesWait(page, 20);
  const shown = await page.evaluate(() => [getComputedStyle(document.getElementById('watching')).display,
                                           document.getElementById('watching').innerText]);
  const score = Buffer.from(kept.score).readInt32LE(0);
  check('watching asks first, then shows "Watching a run" with its score, floor and round, and Stop',
        /ends the game/.test(asked) && shown[0] !== 'none' &&
        new RegExp(`Watching a run.*score ${score}, floor \\d+, round \\d+`).test(shown[1].replace(/\n/g, ' ')) &&
        /Stop/.test(shown[1]), `asked "${asked}", shown ${shown.join(': ')}`);
  const paced = await page.evaluate(() => [Module.zuvo.frames, Module.zuvo.waits]);
  await page.keyboard.down('Space');
  await framesWait(page, 120);
  const fast = await page.evaluate(() => [Module.zuvo.frames, Module.zuvo.waits]);
  await page.keyboard.up('Space');
  const perWait = (fast[0] - paced[0]) / Math.max(1, fast[1] - paced[1]);
  check('Space held fast-forwards the watched run', perWait >= 4, `${perWait.toFixed(1)} frames shown per animation frame`);
  await page.waitForFunction(() => Module.zuvo.ended, null, { timeout: 60000 });
  const sums = await page.evaluate(() => window.zuvoTestSums);
  const differ = sums.findIndex((sum, i) => sum !== native[i]);
  check('the watched run: every frame as the native game watching the same file',
        sums.length === native.length && differ < 0,
        `${sums.length} frames on the page, ${native.length} native, first differing ${differ}`);
  await page.locator('#again').click();
  await page.waitForURL((address) => !address.search.includes('watch'));
  await framesWait(page, 30);
  const game = await page.evaluate(() => [document.documentElement.classList.contains('watching'), Module.zuvo.ended]);
  check('Play again after watching starts a game', !game[0] && !game[1]);

  // Files the program refuses: a message in words, a way back, nothing played.
  const damaged = Buffer.from(best);
  damaged[damaged.length >> 1] ^= 0x55;
  for (const [name, bytes] of [['damaged.run', damaged], ['empty.run', Buffer.alloc(0)]]) {
    const outcome = await openRun(page, name, bytes);
    const back = await page.locator('#again').isVisible();
    check(`${name}: a clear message, nothing played, a way back`,
          /cannot be played|cannot be read/.test(outcome.text) && outcome.frames === 0 && back,
          `"${outcome.text}", ${outcome.frames} frames`);
    await page.locator('#again').click();
    await page.waitForURL((address) => !address.search.includes('watch'));
    await framesWait(page, 10);
  }

  // Larger than the tab's session storage holds.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), toolPick(page, 'run-open')]);
  const large = path.join(work, 'large.run');
  fs.writeFileSync(large, Buffer.alloc(12 << 20, 7));
  await chooser.setFiles(large);
  await page.locator('#notices .question button:not(.close)').click();
  await page.locator('#notices p:not(.question)').first().waitFor({ timeout: 10000 });
  const said = await noticesText(page);
  check('a file too large to open is said so, the game plays on', /too large/.test(said) && !page.url().includes('watch'), said);

  await context.close();
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
