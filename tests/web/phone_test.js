// The page on a phone, in headless Chromium emulating a Pixel 7 (touch, portrait and
// landscape): the picture's size and no page gestures, Start by a tap, steering by drags at
// the stated speed with the figure following, a run ending with a record whose name is
// typed through the page's field (also from a keyboard that sends only input events), kept
// in IndexedDB and shown on the records screen, the Menu, New run and Quit buttons, sound
// from the first tap, no console errors. Run by scripts/stages/web.sh.
//
//   node tests/web/phone_test.js URL NATIVE_REPLAY DATA_DIR WORK_DIR
'use strict';
const { chromium, devices } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { browserLaunch } = require('./browser');
const {
  check, checksEnd, consoleWatch, frames, framesWait, figureFind, recordsInPage, recordsStored,
  recordNames, recordsScreenCheck,
} = require('./page_checks');

const [url, replay, dataDir, work] = process.argv.slice(2);
const native = { replay, dataDir, work };
const phone = devices['Pixel 7'];
const landscape = devices['Pixel 7 landscape'].viewport;

// A swipe across the screen's shorter side carries the game's pointer across the
// picture's 800 pixels.
const gain = (viewport) => 800 / Math.min(viewport.width, viewport.height);

// The game's pointer: the middle of its dot's ring, the one colour the game draws it in.
const pointerFind = (page) => page.evaluate(() => {
  const frame = Module.canvas.getContext('2d').getImageData(0, 0, 800, 600).data;
  let x = 0, y = 0, count = 0;
  for (let i = 0; i < 800 * 600; ++i) {
    if (frame[i * 4] === 0 && frame[i * 4 + 1] === 100 && frame[i * 4 + 2] === 175) {
      x += i % 800;
      y += Math.floor(i / 800);
      ++count;
    }
  }
  return count ? { x: x / count, y: y / count } : null;
});

// The figure in the next frames, the first place found that `wanted` takes, else the last
// found or null. The pointer's trail ends on the figure while it moves: a few of its pixels
// may be hidden.
async function figureSeek(page, wanted = () => true) {
  let found = null;
  for (let i = 0; i < 20 && !(found && wanted(found)); ++i) {
    await framesWait(page, 2);
    found = (await figureFind(page, 10)) || found;
  }
  return found;
}

// The middle of the steering pad under the keys, upright (window CSS pixels).
async function padY(page) {
  const pad = await page.locator('#pad').boundingBox();
  return pad.y + pad.height / 2;
}

async function picture(page) {
  const box = await page.locator('#canvas').boundingBox();
  return { box, at: (x, y) => ({ x: box.x + x * box.width / 800, y: box.y + y * box.height / 600 }) };
}

// A tap on a place of the picture, then frames for its press to come and go. The place
// the game's pointer goes to: a touch's place comes in whole CSS pixels.
async function tap(page, x, y) {
  const { box, at } = await picture(page);
  const place = at(x, y);
  await page.touchscreen.tap(place.x, place.y);
  await framesWait(page, 10);
  return [Math.floor((Math.trunc(place.x) - box.x) * 800 / box.width),
          Math.floor((Math.trunc(place.y) - box.y) * 600 / box.height)];
}

async function buttonTap(page, selector) {
  await page.locator(selector).tap();
  await framesWait(page, 10);
}

// Fingers through the browser's own touch input: `steps` lists each step's fingers as
// [id, x, y] (window CSS pixels); a finger missing from a step has been lifted.
async function touches(cdp, steps) {
  let down = new Set();
  for (const fingers of steps) {
    const ids = new Set(fingers.map(([id]) => id));
    const type = [...ids].some((id) => !down.has(id)) ? 'touchStart'
      : ids.size < down.size ? 'touchEnd' : 'touchMove';
    const points = fingers.map(([id, x, y]) => ({ id, x, y }));
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    down = ids;
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// One finger from (x, y) by (dx, dy) in ten steps.
function drag(x, y, dx, dy) {
  const steps = [];
  for (let k = 0; k <= 10; ++k) steps.push([[1, x + dx * k / 10, y + dy * k / 10]]);
  return steps;
}

async function pointerDragCheck(page, cdp, name, start, steps, expected) {
  await tap(page, start[0], start[1]);
  const before = await pointerFind(page);
  await touches(cdp, steps);
  await framesWait(page, 10);
  const after = await pointerFind(page);
  const moved = before && after ? [after.x - before.x, after.y - before.y] : null;
  check(name, moved && Math.abs(moved[0] - expected[0]) <= 2 && Math.abs(moved[1] - expected[1]) <= 2,
        moved ? `moved ${moved.map((v) => v.toFixed(1)).join(', ')}, wanted ${expected.map((v) => v.toFixed(1)).join(', ')}`
              : 'pointer not found');
}

// With ZUVO_PAGE_TEST_SHOTS=DIR, the page's picture at named steps, to look at a failure.
async function shot(page, name) {
  if (process.env.ZUVO_PAGE_TEST_SHOTS) await page.screenshot({ path: path.join(process.env.ZUVO_PAGE_TEST_SHOTS, name + '.png') });
}

async function layoutCheck(page, name, longSide) {
  const layout = await page.evaluate(() => {
    const canvas = document.getElementById('canvas').getBoundingClientRect();
    const keys = document.getElementById('panel').getBoundingClientRect();
    const root = document.scrollingElement;
    return {
      canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
      keys: [keys.left, keys.top, keys.right, keys.bottom],
      width: innerWidth, height: innerHeight,
      scrolls: root.scrollHeight > innerHeight || root.scrollWidth > innerWidth,
      touchAction: getComputedStyle(document.getElementById('stage')).touchAction,
      selection: getComputedStyle(document.body).userSelect,
      hint: document.getElementById('hint').textContent,
    };
  });
  const [, , width, height] = layout.canvas;
  const fills = longSide === 'width' ? Math.abs(width - layout.width) < 1 : Math.abs(height - layout.height) < 1;
  check(`${name}: the picture as large as the screen allows, 4:3`, fills && Math.abs(width * 3 - height * 4) < 4,
        `${width.toFixed(1)} x ${height.toFixed(1)} in ${layout.width} x ${layout.height}`);
  const [left, top, right, bottom] = layout.keys;
  check(`${name}: the keys bar on the screen, beside the picture`,
        right <= layout.width && bottom <= layout.height && right > left &&
        (longSide === 'width' ? top >= layout.canvas[1] + height : left >= layout.canvas[0] + width),
        `keys ${layout.keys.map(Math.round).join(' ')}, picture ${layout.canvas.map(Math.round).join(' ')}`);
  check(`${name}: no scrolling, zoom or selection over the game`,
        !layout.scrolls && layout.touchAction === 'none' && layout.selection === 'none',
        `${layout.scrolls ? 'scrolls, ' : ''}touch-action ${layout.touchAction}, user-select ${layout.selection}`);
  check(`${name}: the hint speaks of touch`, /drag/.test(layout.hint) && /tap/.test(layout.hint), layout.hint);
}

// A finger on the picture ends the run: the pointer to the right edge, the figure after it.
async function runToEnd(page, cdp) {
  const y = await padY(page);
  for (let k = 0; k < 3; ++k) await touches(cdp, drag(20, y, 350, 0));
  await framesWait(page, 240);
}

// A key sent as a phone keyboard that names no key sends it: key code 229, then the text
// (or, for Backspace, the field's text shortened).
async function keyInputOnly(page, cdp, text) {
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', windowsVirtualKeyCode: 229, key: 'Unidentified' });
  if (text) await page.keyboard.insertText(text);
  else await page.evaluate(() => {
    const field = document.getElementById('type');
    field.value = field.value.slice(0, -1);
    field.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
  });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', windowsVirtualKeyCode: 229, key: 'Unidentified' });
}

(async () => {
  const profile = path.join(work, 'phone-profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, phone.viewport, {
    userAgent: phone.userAgent, screen: phone.screen, deviceScaleFactor: phone.deviceScaleFactor,
    isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0] || (await context.newPage());
  // The page's audio context, for the test to stop as a phone does in the background.
  await page.addInitScript(() => {
    const Context = window.AudioContext;
    window.AudioContext = class extends Context {
      constructor(options) {
        super(options);
        window.zuvoTestAudio = this;
      }
    };
  });
  consoleWatch(page);
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await framesWait(page, 60);
  await layoutCheck(page, 'portrait', 'width');

  // On the menu (no button near the places tapped): a drag below the picture moves the
  // pointer by the drag times the gain; a second finger changes nothing.
  const portraitGain = gain(phone.viewport);
  const pad = await padY(page);
  await pointerDragCheck(page, cdp, 'portrait: a drag on the pad moves the pointer at the stated speed',
                         [700, 80], drag(300, pad, -150, 50), [-150 * portraitGain, 50 * portraitGain]);
  const twoFingers = [[[1, 300, pad]], [[1, 300, pad], [2, 100, pad]]];
  for (let k = 1; k <= 5; ++k) twoFingers.push([[1, 300 - 10 * k, pad], [2, 100 + 30 * k, pad + 30 * k]]);
  await pointerDragCheck(page, cdp, 'portrait: a second finger is ignored', [700, 80], twoFingers,
                         [-50 * portraitGain, 0]);

  await tap(page, 150, 230);  // Start Game
  const audio = await page.evaluate(() => Module.zuvo.audioState);
  check('sound running after the first tap', audio === 'running', audio);
  const background = await page.evaluate(async () => {
    const hidden = async (value, state) => {
      Object.defineProperty(document, 'hidden', { value, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      for (let i = 0; i < 50 && window.zuvoTestAudio.state !== state; ++i)
        await new Promise((resolve) => setTimeout(resolve, 20));
      return window.zuvoTestAudio.state;
    };
    return [await hidden(true, 'suspended'), await hidden(false, 'running')];
  });
  check('no sound while the page is in the background, sound back when it comes back',
        background[0] === 'suspended' && background[1] === 'running', background.join(', then '));
  const figure = await figureSeek(page);
  check('a tap on Start Game gives play with the figure', figure !== null, figure ? figure.name : 'no figure found');
  if (figure) {
    await touches(cdp, drag(100, await padY(page), 120, 0));
    const followed = await figureSeek(page, (found) => found.x > figure.x + 40);
    check('the figure follows the pointer to the right', followed && followed.x > figure.x + 40,
          `from x ${figure.x} to ${followed ? followed.x : 'none'}`);
  }
  await runToEnd(page, cdp);

  // The game asks for the name: the field comes forward, focused, with OK; Menu and New run
  // step aside.
  const asking = await page.waitForFunction(() => document.documentElement.classList.contains('naming'),
                                            null, { timeout: 10000 }).then(() => true, () => false);
  const prompt = await page.evaluate(() => {
    const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
    return { focused: document.activeElement.id, ok: shown('type-ok'), menu: shown('key-menu'), run: shown('key-new') };
  });
  check('the name asked for: the field focused, OK shown, Menu and New run aside',
        asking && prompt.focused === 'type' && prompt.ok && !prompt.menu && !prompt.run, JSON.stringify(prompt));
  // The name through the field: W and B as keys, both taken back by a keyboard that sends
  // input events only (the field must hold something to delete each time), then W and e in
  // one input event (two presses at once, neither lost), a wrong x taken back, b, and OK.
  await page.locator('#type').tap();
  await page.keyboard.press('KeyW');
  await page.keyboard.press('KeyB');
  await keyInputOnly(page, cdp, '');
  await keyInputOnly(page, cdp, '');
  await keyInputOnly(page, cdp, 'We');
  await keyInputOnly(page, cdp, 'x');
  await keyInputOnly(page, cdp, '');
  await keyInputOnly(page, cdp, 'b');
  await framesWait(page, 60);
  const typed = await page.locator('#typed').innerText();
  const size = await page.locator('#typed').evaluate((element) => parseFloat(getComputedStyle(element).fontSize));
  check('the letters the game took shown large beside the field', typed === 'Web' && size >= 24, `"${typed}" at ${size} px`);
  await buttonTap(page, '#type-ok');
  await framesWait(page, 60);
  const after = await page.evaluate(() => [document.documentElement.classList.contains('naming'),
                                           getComputedStyle(document.getElementById('key-menu')).display]);
  check('OK confirms the name; Menu and New run back', !after[0] && after[1] !== 'none', after.join(', '));
  await shot(page, 'named');
  await buttonTap(page, '#key-menu');  // M: the name is saved, the menu comes
  await framesWait(page, 30);
  const saved = await recordsInPage(page);
  const holder = saved.score ? Buffer.from(saved.score.slice(4)).toString('latin1') : '';
  check('a record named through the field', Object.keys(saved).length === 3 && holder === 'Web',
        `${Object.keys(saved).join(' ')}, holder "${holder}"`);
  const stored = await recordsStored(page);
  check('the record stored in IndexedDB', recordNames.every((n) => stored.includes('/zuvo/' + n)), stored.join(' '));

  const tapped = await tap(page, 300, 330);  // Records
  const bytes = Object.fromEntries(Object.entries(saved).map(([n, b]) => [n, Buffer.from(b)]));
  await recordsScreenCheck(page, native, 'the Menu button, then the records screen with the name', bytes, tapped);

  // Another run; a name if it broke a record again; then New run starts one at once.
  await tap(page, 150, 530);  // Back
  await tap(page, 150, 230);  // Start Game
  await runToEnd(page, cdp);
  await shot(page, 'second-run');
  await page.locator('#type').tap();
  for (const key of ['KeyA', 'KeyB', 'KeyC', 'Enter']) await page.keyboard.press(key);
  await framesWait(page, 40);
  const gone = await figureFind(page);
  await touches(cdp, drag(300, await padY(page), -200, 0));  // the new run's figure in sight
  await buttonTap(page, '#key-new');
  const again = await figureSeek(page);
  check('the New run button starts a run at once', gone === null && again !== null,
        `figure ${gone ? 'still there' : 'gone'} after the run, ${again ? 'back' : 'not back'} after New run`);

  // Quit asks once more before it sends Escape.
  await page.locator('#key-quit').tap();
  await page.waitForTimeout(500);
  await shot(page, 'quit-once');
  const asked = await page.evaluate(() => [Module.zuvo.ended, document.getElementById('key-quit').textContent]);
  await page.locator('#key-quit').tap();
  await page.waitForFunction(() => Module.zuvo.ended, null, { timeout: 10000 }).catch(() => {});
  const ended = await page.evaluate(() => Module.zuvo.ended);
  check('Quit asks to confirm, then ends the game', !asked[0] && /\?/.test(asked[1]) && ended,
        `after one tap: ${asked[0] ? 'ended' : asked[1]}; after two: ${ended ? 'ended' : 'running'}`);

  // Landscape: the picture as high as the screen, a drag on the picture steers.
  await page.setViewportSize(landscape);
  await page.reload();
  await framesWait(page, 60);
  await shot(page, 'landscape');
  await layoutCheck(page, 'landscape', 'height');
  const { box } = await picture(page);
  const landscapeGain = gain(landscape);
  await pointerDragCheck(page, cdp, 'landscape: a drag on the picture moves the pointer at the stated speed',
                         [700, 80], drag(box.x + 200, box.y + 200, -100, 40), [-100 * landscapeGain, 40 * landscapeGain]);
  const frameCount = await frames(page);
  check('the game ran on after the drags', frameCount > 60, `${frameCount} frames`);

  await page.locator('#fullscreen').tap();
  const full = await page.waitForFunction(() => document.fullscreenElement === document.documentElement,
                                          null, { timeout: 5000 }).then(() => true, () => false);
  check('Full screen fills the screen with the page, keys bar included', full);

  await context.close();
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
