// The page's gamepads and speaker button in headless Chromium: a pad fed through the
// Gamepad API (navigator.getGamepads replaced before the page loads) moves the game's
// pointer with its stick, presses "Start Game" with A, turns the sound with its shoulder
// and ends the game with Back held; the speaker button and the keys F2 to F4 mute and set
// the volume. Run by scripts/stages/web.sh.
//
//   node tests/web/pad_test.js URL WORK_DIR
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const { check, checksEnd, consoleWatch, framesWait, figureFind } = require('./page_checks');

const [url, work] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };

// One standard-layout pad whose buttons and axes the test sets (window.zuvoPadSet).
function padFake() {
  const pad = {
    id: 'Zuvo test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
  };
  navigator.getGamepads = () => [pad];
  window.zuvoPadSet = (pressed, axes) => {
    pad.buttons.forEach((button, i) => {
      button.pressed = pressed.includes(i);
      button.value = button.pressed ? 1 : 0;
    });
    pad.axes = axes.concat([0, 0]);
    pad.timestamp += 1;
  };
}

const A = 0, BACK = 8, RIGHT_SHOULDER = 5;

async function padSet(page, pressed, axes = [0, 0]) {
  await page.evaluate(([pressed, axes]) => window.zuvoPadSet(pressed, axes), [pressed, axes]);
}

// The game's pointer: the centre of its filled dot (the trail is thinner), or null.
function dotFind(page) {
  return page.evaluate(() => {
    const pixels = Module.canvas.getContext('2d').getImageData(0, 0, 800, 600).data;
    const dot = (x, y) => {
      if (x < 0 || y < 0 || x >= 800 || y >= 600) return true;
      const o = (y * 800 + x) * 4;
      return pixels[o] === 0 && pixels[o + 1] === 100 && pixels[o + 2] === 175;
    };
    for (let y = 0; y < 600; ++y)
      for (let x = 0; x < 800; ++x)
        if ([[0, 0], [3, 0], [-3, 0], [0, 3], [0, -3]].every(([dx, dy]) => dot(x + dx, y + dy)))
          return { x, y };
    return null;
  });
}

async function speaker(page) {
  const button = page.locator('#speaker');
  return { text: (await button.locator('.words').textContent()).trim(),
           pressed: await button.getAttribute('aria-pressed'), title: await button.getAttribute('title') };
}

(async () => {
  const profile = path.join(work, 'pad-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = context.pages()[0] || (await context.newPage());
  consoleWatch(page);
  await page.addInitScript(padFake);
  await page.setViewportSize(viewport);
  await page.goto(url);
  await framesWait(page, 60);

  // The mouse places the pointer at the left end of "Start Game"; the stick pushes it right
  // (the steering goes by the clock, so the test looks where the pointer is as it goes).
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.move(box.x + 30, box.y + 230);
  await framesWait(page, 5);
  const before = await dotFind(page);
  let after = before;
  await padSet(page, [], [0.6, 0]);
  for (let i = 0; i < 40 && after && after.x < 100; ++i) {
    await framesWait(page, 1);
    after = await dotFind(page);
  }
  await padSet(page, []);
  await framesWait(page, 3);
  after = await dotFind(page);
  check('the stick moves the pointer right', before && after && after.x > before.x + 20 &&
        Math.abs(after.y - before.y) <= 1, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);

  await padSet(page, [A]);
  await framesWait(page, 3);
  await padSet(page, []);
  let figure = null;
  for (let i = 0; i < 5 && !figure; ++i) {
    await framesWait(page, 10);
    figure = await figureFind(page);
  }
  check('A on Start Game gives play frames with the figure', figure !== null);

  check('the speaker button shows the sound on', (await speaker(page)).text === 'Sound on');
  await page.locator('#speaker').click();
  await framesWait(page, 2);
  const muted = await speaker(page);
  check('the speaker button mutes', muted.text === 'Sound off' && muted.pressed === 'true', muted.text);
  for (const key of ['F3', 'F3', 'F3']) await page.keyboard.press(key);
  await framesWait(page, 2);
  const quieter = await speaker(page);
  check('F3 turns the sound down and on again', quieter.text === 'Sound on' &&
        quieter.title.includes('volume 7 of 10'), quieter.title);
  await padSet(page, [RIGHT_SHOULDER]);
  await framesWait(page, 2);
  await padSet(page, []);
  await page.keyboard.press('F2');
  await framesWait(page, 2);
  const padded = await speaker(page);
  check("the pad's right shoulder turns it up, F2 off", padded.text === 'Sound off' &&
        padded.title.includes('volume 8 of 10'), padded.title);
  await page.locator('#speaker').click();
  await framesWait(page, 2);
  check('the speaker button unmutes', (await speaker(page)).text === 'Sound on');

  await padSet(page, [BACK]);
  await page.waitForFunction(() => Module.zuvo.ended, null, { timeout: 10000 });
  check('Back held ends the game', await page.evaluate(() => Module.zuvo.exitCode === 0));

  await context.close();
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
