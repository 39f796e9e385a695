// The page served by a board (zuvo-board --web-dir) in headless Chromium: "Send best run to
// the board" in the Runs menu sends the best run with its record's name, or with a name asked
// for when the record holds none, and says the place it took or the board's refusal; a board's
// run watched by its number and by the address the board's page gives (every frame as the
// native game watching the same file: frame sums); an address on another host refused, never
// fetched. The same page served without a board shows no board. Run by scripts/stages/web.sh.
//
//   node tests/web/board_test.js BOARD_URL PAGE_URL NATIVE_REPLAY DATA_DIR RUNS_DIR WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const {
  check, checksEnd, consoleWatch, framesWait, frameSumsKeep, toolPick, noticesText, noticesClose,
} = require('./page_checks');

const [board, plain, replay, dataDir, runsDir, work] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };
const play = new URL('play/', board).href;

// The page's best run and the score record beside it, as the game keeps them.
async function bestKeep(page, run, holder) {
  const record = Buffer.alloc(4 + holder.length);
  record.writeInt32LE(1, 0);
  record.write(holder, 4, 'latin1');
  await page.evaluate(([bytes, kept]) => {
    FS.writeFile('/zuvo/score.run', Uint8Array.from(bytes));
    FS.writeFile('/zuvo/score', Uint8Array.from(kept));
  }, [Array.from(run), Array.from(record)]);
}

// Sends the best run; `name` answers the question for one when it comes. The notice said.
async function send(page, name) {
  const asked = [];
  const answer = (dialog) => { asked.push(dialog.message()); dialog.accept(name); };
  page.on('dialog', answer);
  await noticesClose(page);
  await toolPick(page, 'run-send');
  await page.locator('#notices p').first().waitFor({ timeout: 30000 });
  page.off('dialog', answer);
  return { said: await noticesText(page), asked };
}

async function boardJson(address) {
  const response = await fetch(new URL(address, board));
  return response.json();
}

// Watches `address` (a page URL with ?watch=) to its end: the page's frame sums.
async function watchSums(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.Module && Module.zuvo && Module.zuvo.ended, null, { timeout: 120000 });
  return page.evaluate(() => ({ sums: window.zuvoTestSums, text: document.getElementById('ended-text').textContent }));
}

function nativeSums(run, name) {
  const file = path.join(work, name + '.run'), sums = path.join(work, name + '.sums');
  const data = path.join(work, 'board-data');
  fs.writeFileSync(file, run);
  fs.rmSync(data, { recursive: true, force: true });
  fs.cpSync(dataDir, data, { recursive: true, filter: (f) => f === dataDir || /\.(bmp|wav)$/.test(f) });
  execFileSync(replay, ['--data', data, '--watch', file, '--sums', sums]);
  return fs.readFileSync(sums, 'latin1').trim().split('\n').map((line) => line.split(' ')[1]);
}

function sumsCheck(name, shown, native) {
  const differ = shown.findIndex((sum, i) => sum !== native[i]);
  check(name, shown.length === native.length && differ < 0,
        `${shown.length} frames on the page, ${native.length} native, first differing ${differ}`);
}

(async () => {
  const runs = ['named.run', 'focus.run'].map((name) => fs.readFileSync(path.join(runsDir, name)));
  const profile = path.join(work, 'board-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = context.pages()[0] || (await context.newPage());
  // The board's refusal of a run sent twice; the board page's icon, which it has none of.
  consoleWatch(page, (m) => / 409 /.test(m.text()) || m.location().url.endsWith('/favicon.ico'));
  await page.addInitScript(frameSumsKeep);
  const requested = [];
  page.on('request', (request) => requested.push(request.url()));

  await page.goto(plain);
  await framesWait(page, 10);
  check('served without a board: no board in the Runs menu', await page.locator('#run-send').isHidden());

  await page.goto(play);
  await framesWait(page, 10);
  await page.locator('#run-send').waitFor({ state: 'attached' });
  await page.waitForFunction(() => !document.getElementById('run-send').hidden, null, { timeout: 10000 });

  await bestKeep(page, runs[0], 'Abc');
  const named = await send(page, null);
  const first = (await boardJson('api/board?by=score')).entries;
  check('the best run sent with its record\'s name: the place it took said, the file on the board',
        /On the board as Abc: score \d+ \(place 1\)/.test(named.said) && named.asked.length === 0 &&
        first.length === 1 && first[0].name === 'Abc', named.said);
  const stored = Buffer.from(await (await fetch(new URL(first[0].run, board))).arrayBuffer());
  check('the board holds the run file as the page kept it', stored.equals(runs[0]));

  await bestKeep(page, runs[1], '___');
  const asked = await send(page, 'zed');
  const second = (await boardJson('api/board?by=score')).entries;
  check('a record without a name: one asked for, the run sent with it',
        asked.asked.length === 1 && /On the board as Zed/.test(asked.said) &&
        second.some((entry) => entry.name === 'Zed'), `${asked.asked.join()} | ${asked.said}`);
  const again = await send(page, 'zed');
  check('the same run again: the board\'s refusal said', /refused/.test(again.said) && /already/.test(again.said), again.said);
  const bad = await send(page, 'z9');
  check('a name that is not 1 to 3 letters: said, nothing sent', /1 to 3 letters/.test(bad.said) &&
        (await boardJson('api/board?by=score')).entries.length === 2, bad.said);

  const zed = second.find((entry) => entry.name === 'Zed');
  sumsCheck('a board\'s run watched by its number: every frame as the native game watching it',
            (await watchSums(page, play + '?watch=' + zed.id)).sums, nativeSums(runs[1], 'focus'));
  // The board's page links Watch to the run file's address.
  await page.goto(board);
  await page.waitForSelector('body[data-ready="1"]');
  const link = await page.locator('section[data-by="score"] tbody tr', { hasText: 'Abc' }).locator('a').first().getAttribute('href');
  sumsCheck('a board\'s run watched from the board page\'s Watch: every frame as native',
            (await watchSums(page, new URL(link, board).href)).sums, nativeSums(runs[0], 'named'));

  const elsewhere = new URL(first[0].run, board);
  elsewhere.hostname = '127.0.0.2';
  const before = requested.length;
  await page.goto(play + '?watch=' + encodeURIComponent(elsewhere.href));
  await framesWait(page, 10);
  const refused = await noticesText(page);
  check('a run on another host: refused, never fetched, the game plays',
        /only/i.test(refused) && !requested.slice(before).some((url) => new URL(url).hostname === '127.0.0.2') &&
        !(await page.evaluate(() => document.documentElement.classList.contains('watching'))), refused);

  await context.close();
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
