// The page's controls on every screen, in headless Chromium: the game's frames go on after
// every control of the page was pressed and then the picture and the margin beside it were
// (desktop, full screen and phone); and for each screen size from a small phone to a large
// monitor, upright and sideways, with touch and without: the picture as large as it fits,
// the steering area (at least 40 % of the free space of a phone held upright, all but the
// keys column held sideways), every control inside the screen, clear of the others and of
// the steering area, and taking a press. Run by scripts/stages/web.sh.
//
//   node tests/web/layout_test.js URL WORK_DIR     (ZUVO_PAGE_TEST_SHOTS=DIR keeps a picture of each)
'use strict';
const { chromium } = require('playwright-core');
const path = require('path');
const { browserStart } = require('./browser');
const { check, checksEnd, consoleWatch, framesWait } = require('./page_checks');

const [url] = process.argv.slice(2);

const screens = {
  touch: [[320, 480], [360, 640], [390, 664], [412, 915], [768, 1024], [1024, 1366],
          [480, 320], [640, 360], [750, 340], [863, 360], [915, 412], [1024, 768]],
  desktop: [[320, 480], [480, 320], [1024, 768], [1280, 720], [1920, 1080], [2560, 1440], [1080, 1920]],
};

// The controls the player can press now: visible, with a box, in the page's order.
const controlsFind = (page) => page.evaluate(() => {
  const out = [];
  for (const element of document.querySelectorAll('button, input, label')) {
    if (element.tagName === 'INPUT' && element.type === 'file') continue;
    if (element.tagName === 'LABEL' && element.querySelector('input')) continue;  // its field counts
    const box = element.getBoundingClientRect(), style = getComputedStyle(element);
    if (!box.width || !box.height || style.visibility === 'hidden') continue;
    if (element.closest('[hidden]')) continue;
    out.push({ id: element.id || element.textContent.trim(), box: [box.left, box.top, box.right, box.bottom] });
  }
  return out;
});

const overlap = (a, b) => Math.min(a[2], b[2]) - Math.max(a[0], b[0]) > 0.5 &&
                          Math.min(a[3], b[3]) - Math.max(a[1], b[1]) > 0.5;
const middle = (box) => [(box[0] + box[2]) / 2, (box[1] + box[3]) / 2];

// Presses on the page are recorded and stopped before they act (the test only asks whether
// a press reaches the control under it).
async function pressesCatch(page) {
  await page.evaluate(() => {
    window.zuvoTestPressed = [];
    window.zuvoTestCatch = (event) => {
      const control = event.target.closest('button, input');
      window.zuvoTestPressed.push(control ? control.id || control.textContent.trim() : event.target.tagName);
      event.stopImmediatePropagation();
      event.preventDefault();
    };
    document.addEventListener('click', window.zuvoTestCatch, true);
  });
}
const pressesRelease = (page) => page.evaluate(() => document.removeEventListener('click', window.zuvoTestCatch, true));

async function press(page, touch, [x, y]) {
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
}

// The page's areas: the picture, the steering pad, the keys panel.
const areas = (page) => page.evaluate(() => {
  const box = (selector) => {
    const element = document.querySelector(selector), r = element && element.getBoundingClientRect();
    return !r || element.closest('[hidden]') || !r.width ? null : [r.left, r.top, r.right, r.bottom];
  };
  return { picture: box('#canvas'), pad: box('#pad'), stage: box('#stage'), panel: box('footer'),
           width: innerWidth, height: innerHeight,
           scrolls: document.scrollingElement.scrollHeight > innerHeight ||
                    document.scrollingElement.scrollWidth > innerWidth };
});

async function screenCheck(page, touch, [width, height]) {
  const name = `${touch ? 'touch' : 'desktop'} ${width} x ${height}`;
  await page.setViewportSize({ width, height });
  await framesWait(page, 2);
  const a = await areas(page);
  const [pw, ph] = [a.picture[2] - a.picture[0], a.picture[3] - a.picture[1]];
  const upright = height > width;
  // The room the picture has: the screen less the keys (beside it held sideways, under it
  // on a desktop); upright on a phone, the width.
  const room = !touch ? [width, a.panel[1]] : upright ? [width, Infinity] : [a.panel[0], height];
  const fits = Math.abs(pw * 3 - ph * 4) < 4 && pw <= room[0] + 0.5 && ph <= room[1] + 0.5 &&
               (pw >= room[0] - 1 || ph >= room[1] - 1);
  check(`${name}: the picture 4:3, as large as it fits, no scrolling`, fits && !a.scrolls,
        `${pw.toFixed(1)} x ${ph.toFixed(1)} in ${room.map((v) => v.toFixed(0)).join(' x ')}${a.scrolls ? ', scrolls' : ''}`);
  let steering;
  if (touch && upright) {
    const free = height - ph, pad = a.pad ? a.pad[3] - a.pad[1] : 0;
    check(`${name}: the steering pad at least 40 % of the free space`, pad >= 0.4 * free,
          `pad ${pad.toFixed(0)} of ${free.toFixed(0)} px`);
    steering = a.pad;
  } else if (touch) {
    const covered = (a.stage[2] - a.stage[0]) + (a.panel[2] - a.panel[0]);
    check(`${name}: the steering area the whole screen but the keys column`,
          a.stage[3] - a.stage[1] >= height - 0.5 && covered >= width - 0.5 && a.panel[2] - a.panel[0] <= width / 4,
          `stage ${a.stage.map(Math.round).join(' ')}, keys ${a.panel.map(Math.round).join(' ')}`);
    steering = a.stage;
  }

  // Every control now, then the run tools' menu opened with its own.
  for (const menu of [false, true]) {
    if (menu) await page.evaluate(() => document.getElementById('tools-open')?.click());
    await framesWait(page, 1);
    if (process.env.ZUVO_PAGE_TEST_SHOTS)
      await page.screenshot({ path: path.join(process.env.ZUVO_PAGE_TEST_SHOTS, `${name.replace(/ /g, '')}${menu ? '-menu' : ''}.png`) });
    const controls = await controlsFind(page);
    // With the menu open, its own (a press elsewhere closes it, as it should); they may lie
    // over the picture while it is open.
    const inMenu = await page.evaluate(() => Array.from(document.querySelectorAll('#tools-menu button'), (b) => b.id));
    const faults = [];
    for (const [i, c] of controls.entries()) {
      if (c.box[0] < -0.5 || c.box[1] < -0.5 || c.box[2] > width + 0.5 || c.box[3] > height + 0.5) faults.push(`${c.id} off the screen`);
      for (const other of controls.slice(i + 1)) if (overlap(c.box, other.box)) faults.push(`${c.id} over ${other.id}`);
      if (steering && !inMenu.includes(c.id) && overlap(c.box, steering)) faults.push(`${c.id} on the steering area`);
      if (touch && c.box[3] - c.box[1] < 40) faults.push(`${c.id} ${Math.round(c.box[3] - c.box[1])} px high`);
    }
    await pressesCatch(page);
    for (const c of controls.filter((c) => !menu || inMenu.includes(c.id))) {
      await page.evaluate(() => { window.zuvoTestPressed = []; });
      await press(page, touch, middle(c.box));
      const got = await page.evaluate(() => window.zuvoTestPressed);
      if (!got.includes(c.id)) faults.push(`${c.id} pressed: ${got.join(', ') || 'nothing'}`);
    }
    await pressesRelease(page);
    check(`${name}${menu ? ', run tools open' : ''}: ${controls.length} controls on the screen, apart, each taking a press`,
          faults.length === 0 && controls.length >= (touch ? 6 : 2), faults.join('; '));
  }
  await page.evaluate(() => document.getElementById('tools-menu')?.hidden || document.getElementById('tools-open')?.click());
}

// Every control pressed for real, then the picture and the margin: frames must go on. A
// question asked on the way (leaving a game) is answered by closing it.
async function freezeCheck(page, name, touch) {
  const stage = await areas(page);
  for (const menu of [false, true]) {
    const tools = (await controlsFind(page)).find((c) => c.id === 'tools-open');
    if (menu && tools) await press(page, touch, middle(tools.box));
    // Quit once only asks; the menu's own, then.
    const inMenu = await page.evaluate(() => Array.from(document.querySelectorAll('#tools-menu button'), (b) => b.id));
    const controls = (await controlsFind(page)).filter((c) => c.id !== 'tools-open' && inMenu.includes(c.id) === menu);
    for (const c of controls) {
      const now = (await controlsFind(page)).find((other) => other.id === c.id);
      if (now) await press(page, touch, middle(now.box));
      if (c.id === 'fullscreen') {
        await framesWait(page, 2);
        const full = await page.evaluate(() => !!document.fullscreenElement);
        await press(page, touch, [stage.width / 2, stage.height / 3]);
        const going = await framesWait(page, 20).then(() => true, () => false);
        check(`${name}: frames go on in full screen after a press on the picture`, full && going,
              `${full ? 'full screen' : 'not full screen'}, ${going ? 'frames' : 'no frames'}`);
        await page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
      }
    }
  }
  // The notices the presses gave closed without moving the focus from the last control.
  await page.evaluate(() => document.querySelectorAll('#notices button.close').forEach((b) => b.click()));
  const picture = stage.picture;
  await press(page, touch, [(picture[0] + picture[2]) / 2, picture[1] + (picture[3] - picture[1]) / 5]);  // no button there
  const margin = touch ? middle(stage.pad || [stage.stage[0], picture[3], stage.stage[2], stage.stage[3]])
                       : [picture[0] / 2, (picture[1] + picture[3]) / 2];
  await press(page, touch, margin);
  const going = await framesWait(page, 30).then(() => true, () => false);
  check(`${name}: every control, then the picture and the margin pressed: the frames go on`, going);
  await page.evaluate(() => document.exitPointerLock());  // the mouse back to the page
}

(async () => {
  const browser = await browserStart(chromium);
  for (const touch of (process.env.ONLY ? [process.env.ONLY === "touch"] : [false, true])) {
    const [width, height] = touch ? [390, 664] : [1280, 800];
    const context = await browser.newContext({
      viewport: { width, height }, hasTouch: touch, isMobile: touch, deviceScaleFactor: touch ? 2.6 : 1,
    });
    const page = await context.newPage();
    consoleWatch(page);
    await page.goto(url);
    await framesWait(page, 60);
    await freezeCheck(page, touch ? 'phone' : 'desktop', touch);
    for (const size of screens[touch ? 'touch' : 'desktop']) await screenCheck(page, touch, size);
    await context.close();
  }
  await browser.close();
  checksEnd();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
