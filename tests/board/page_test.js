// The board's page in headless Chromium, on a desktop and on a phone: the three tables
// filled, a stored name made of markup shown as text (nothing of it run or drawn), Watch
// opening the web game's watch mode on the entry's run and Download giving the run file.
//   node tests/board/page_test.js BOARD_URL MARKUP_NAME
'use strict';
const path = require('path');
const web = path.join(__dirname, '../web');
const { chromium, devices } = require(path.join(web, 'node_modules/playwright-core'));
const { browserLaunch } = require(path.join(web, 'browser.js'));
const fs = require('fs');
const os = require('os');

const [board, markup] = process.argv.slice(2);

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function pageCheck(label, viewport, device) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'board_page_'));
  const context = await browserLaunch(chromium, profile, viewport, device);
  try {
    const page = await context.newPage();
    const dialogs = [];
    page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
    await page.goto(board);
    await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
    const tables = await page.$$eval('section[data-by]', (sections) => sections.map((section) => ({
      by: section.dataset.by,
      rows: Array.from(section.querySelectorAll('tbody tr'), (row) => ({
        name: row.querySelector('td.name').textContent,
        value: Number(row.querySelector('td.value').textContent),
        watch: row.querySelectorAll('a')[0].href,
        download: row.querySelectorAll('a')[1].href,
      })),
    })));
    check(tables.map((table) => table.by).join() === 'score,floor,round', label + ': three tables');
    for (const table of tables) {
      check(table.rows.length >= 3, `${label}: rows in ${table.by}`);
      const values = table.rows.map((row) => row.value);
      check(values.every((value, at) => at === 0 || values[at - 1] >= value), `${label}: ${table.by} best first`);
      check(table.rows.some((row) => row.name === markup), `${label}: the markup name as text in ${table.by}`);
    }
    check(await page.$$eval('img, script:not([src])', (found) => found.length) === 0, label + ': no markup made');
    check(dialogs.length === 0, label + ': no script ran from a name');
    const first = tables[0].rows[0];
    const run = new URL(first.download);
    check(first.watch === new URL('/play/?watch=' + encodeURIComponent(run.href), board).href,
          label + ': Watch opens the web game on the run: ' + first.watch);
    const file = await page.evaluate(async (address) => {
      const response = await fetch(address);
      return { status: response.status, size: (await response.arrayBuffer()).byteLength };
    }, first.download);
    check(file.status === 200 && file.size > 0, label + ': Download gives the run file');
    const fits = await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth + 1);
    check(fits, label + ': the page fits the screen\'s width');
    console.log(`board page on ${label}: ok`);
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  await pageCheck('a desktop', { width: 1280, height: 800 }, {});
  const phone = devices['Pixel 5'];
  await pageCheck('a phone', phone.viewport, phone);
})().catch((error) => {
  console.error('board page: ' + error.message);
  process.exit(1);
});
