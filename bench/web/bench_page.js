// The page's figures in headless Chromium: the time from navigation to the first menu frame
// of a first visit on this machine's loopback, plain and as a phone would see it (the CPU
// throttled 4x, a 10 Mbit/s link with 40 ms latency), frames a second in play under that
// throttle, the bytes a first visit transfers, frames presented a second over 10 s of menu,
// and the sound. Run by bench/web/bench_page.sh.
//
//   node bench/web/bench_page.js URL PROFILE_DIR
'use strict';
const { chromium } = require('playwright-core');
const zlib = require('zlib');
const fs = require('fs');
const { browserLaunch } = require('../../tests/web/browser');

const [url, profile] = process.argv.slice(2);
const viewport = { width: 800, height: 640 };

// A phone's speed: CPU 4x slower, 10 Mbit/s down and up, 40 ms latency.
async function throttle(page) {
  const client = await page.context().newCDPSession(page);
  await client.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions',
                    { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 });
}

async function visit(throttled) {
  fs.rmSync(profile, { recursive: true, force: true });
  const context = await browserLaunch(chromium, profile, viewport);
  const page = context.pages()[0] || (await context.newPage());
  if (throttled) await throttle(page);
  const loads = [];
  page.on('response', (response) => loads.push(response.body().then((body) => [response.url(), body], () => [response.url(), Buffer.alloc(0)])));
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.zuvo && Module.zuvo.frames > 0, null, { timeout: 30000 });
  const timing = await page.evaluate(() => ({
    firstFrame: Module.zuvo.firstFrameMs,
    started: Module.zuvo.startedMs,
    main: Module.zuvo.mainMs,
    mounted: Module.zuvo.mountedMs,
    resources: performance.getEntriesByType('resource').map((r) => [r.name.split('/').pop(), Math.round(r.responseEnd)]),
    transferred: performance.getEntries().reduce((sum, e) => sum + (e.transferSize || 0), 0),
  }));
  return { context, page, timing, loads: await Promise.all(loads) };
}

// Five first visits; the last one is kept open. The median time to the first frame.
async function firstVisits(label, goal, throttled) {
  const starts = [];
  let last;
  for (let i = 0; i < 5; ++i) {
    if (last) await last.context.close();
    last = await visit(throttled);
    starts.push(last.timing.firstFrame);
    console.log(`${label}: navigation to first menu frame: ${last.timing.firstFrame.toFixed(0)} ms ` +
                `(program at ${last.timing.started.toFixed(0)} ms, its sounds made in ` +
                `${(last.timing.main - last.timing.started).toFixed(0)} ms, records and data ready at ${last.timing.mounted.toFixed(0)} ms; ` +
                `files in by ${last.timing.resources.map(([n, t]) => `${n} ${t} ms`).join(', ')})`);
  }
  starts.sort((a, b) => a - b);
  console.log(`${label}: navigation to first menu frame, median of 5: ${starts[2].toFixed(0)} ms (goal <= ${goal})`);
  return last;
}

// Start Game pressed; frames a second over the next 5 s of play.
async function playRate(page) {
  const box = await page.locator('#canvas').boundingBox();
  await page.mouse.click(box.x + 150, box.y + 230);
  await page.waitForTimeout(1000);
  const sample = () => page.evaluate(() => [Module.zuvo.frames, performance.now(), Module.zuvo.workMs]);
  const before = await sample();
  await page.waitForTimeout(5000);
  const after = await sample();
  const frames = after[0] - before[0], seconds = (after[1] - before[1]) / 1000;
  return `${(frames / seconds).toFixed(2)} frames a second (goal >= 59), the game's work ` +
         `${((after[2] - before[2]) / frames).toFixed(2)} ms a frame`;
}

(async () => {
  const slow = await firstVisits('phone (CPU 4x slower, 10 Mbit/s, 40 ms)', 2500, true);
  console.log(`phone: play ${await playRate(slow.page)}`);
  await slow.context.close();
  const last = await firstVisits('this machine', 800, false);
  console.log(`first visit: ${(last.timing.transferred / 1e6).toFixed(3)} MB transferred, headers included (goal <= 1.5 MB)`);

  let raw = 0, gzip = 0;
  for (const [name, body] of last.loads) {
    const packed = zlib.gzipSync(body, { level: 9 }).length;
    raw += body.length;
    gzip += packed;
    console.log(`  ${name.replace(url, '') || 'index.html'}: ${body.length} bytes, ${packed} gzip`);
  }
  console.log(`download: ${(raw / 1e6).toFixed(2)} MB of bodies, ${(gzip / 1e6).toFixed(2)} MB were they gzip-compressed again`);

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
