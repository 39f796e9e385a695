// The page's figures in headless Chromium: frames presented a second over 10 s of menu,
// the bytes of everything the page loads (raw and gzip-compressed), and the time from
// navigation to the first menu frame on this machine's loopback. Run by web/bench_page.sh.
//
//   node web/bench_page.js URL PROFILE_DIR
'use strict';
const { chromium } = require('playwright-core');
const zlib = require('zlib');
const fs = require('fs');
const { browserLaunch } = require('./browser');

const [url, profile] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };

async function visit() {
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = context.pages()[0] || (await context.newPage());
  const loads = [];
  page.on('response', (response) => loads.push(response.body().then((body) => [response.url(), body], () => [response.url(), Buffer.alloc(0)])));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.zuvo && Module.zuvo.frames > 0, null, { timeout: 30000 });
  const timing = await page.evaluate(() => ({
    firstFrame: Module.zuvo.firstFrameMs,
    main: Module.zuvo.mainMs,
    mounted: Module.zuvo.mountedMs,
    resources: performance.getEntriesByType('resource').map((r) => [r.name.split('/').pop(), Math.round(r.responseEnd)]),
  }));
  return { context, page, timing, loads: await Promise.all(loads) };
}

(async () => {
  const starts = [];
  let last;
  for (let i = 0; i < 3; ++i) {
    if (last) await last.context.close();
    last = await visit();
    starts.push(last.timing.firstFrame);
    console.log(`navigation to first menu frame: ${last.timing.firstFrame.toFixed(0)} ms ` +
                `(main at ${last.timing.main.toFixed(0)} ms, records and data ready at ${last.timing.mounted.toFixed(0)} ms; ` +
                `files in by ${last.timing.resources.map(([n, t]) => `${n} ${t} ms`).join(', ')})`);
  }
  starts.sort((a, b) => a - b);
  console.log(`navigation to first menu frame, median of 3: ${starts[1].toFixed(0)} ms (goal <= 2000)`);

  let raw = 0, gzip = 0;
  for (const [name, body] of last.loads) {
    const packed = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gzip += packed;
    console.log(`  ${name.replace(url, '') || 'index.html'}: ${body.length} bytes, ${packed} gzip`);
  }
  console.log(`download: ${(raw / 1e6).toFixed(2)} MB raw, ${(gzip / 1e6).toFixed(2)} MB gzip (goal <= 4 MB gzip)`);

  const page = last.page;
  await page.waitForTimeout(1000);
  const sample = () => page.evaluate(() => [Module.zuvo.frames, performance.now(), Module.zuvo.waits, Module.zuvo.workMs]);
  const before = await sample();
  await page.waitForTimeout(10000);
  const after = await sample();
  const frames = after[0] - before[0], seconds = (after[1] - before[1]) / 1000;
  console.log(`menu: ${frames} frames presented in ${seconds.toFixed(2)} s, ${(frames / seconds).toFixed(2)} a second ` +
              `(goal >= 59); ${((after[2] - before[2]) / seconds).toFixed(2)} animation frames a second waited for; ` +
              `the game's work ${((after[3] - before[3]) / frames).toFixed(2)} ms a frame`);

  // Sound: a click starts it; the browser asks for 2048 frames at a time at 48 kHz.
  await page.mouse.click(400, 150);
  await page.waitForTimeout(1000);
  const audioSample = () => page.evaluate(() => [Module.zuvo.audioCallbacks, performance.now(), Module.zuvo.frames]);
  const audioBefore = await audioSample();
  await page.waitForTimeout(5000);
  const audioAfter = await audioSample();
  const audioSeconds = (audioAfter[1] - audioBefore[1]) / 1000;
  const audio = await page.evaluate(() => Module.zuvo);
  console.log(`sound: ${audio.audioState}, ${((audioAfter[0] - audioBefore[0]) * 2048 / audioSeconds).toFixed(0)} ` +
              `frames a second asked of the mixer (48000 wanted), latency ${audio.audioLatencyMs.toFixed(1)} ms ` +
              `(goal <= 100), ${((audioAfter[2] - audioBefore[2]) / audioSeconds).toFixed(2)} frames presented a second meanwhile`);
  await last.context.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
