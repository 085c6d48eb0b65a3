#!/usr/bin/env node
// The browser build's figures: download size (raw and gzip), page load to the home screen, the
// frame rate with 100 zombies on the road, the page's own work per frame, the game's ticks in wasm
// beside the same ticks natively, and the heap.
// Usage: node tools/web/figures.js [--phone] (after make web; the native ticks need the release
// build's tools/web/tick_figure).
//   --phone  a phone-class device: 390x844 at scale 3 with touch, the CPU slowed 4x and the network
//            throttled to 10 Mbit/s with 40 ms latency through the DevTools protocol; the first
//            visit and a repeat visit are timed.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const h = require('./harness.js');

const phone = process.argv.includes('--phone');
const TICK_FIGURE = path.join(h.ROOT, 'build', 'release', 'tools', 'web', 'tick_figure', 'tick_figure');
const ZOMBIES = 100;
const TICKS = 1800;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const sorted = (xs) => xs.slice().sort((a, b) => a - b);
const at = (xs, q) => (xs.length ? sorted(xs)[Math.floor(q * (xs.length - 1))] : NaN);
const sum = (xs) => xs.reduce((a, b) => a + b, 0);
const ms = (x) => `${x.toFixed(x < 1 ? 3 : 2)} ms`;

// Each animation frame's callback timed: the page's own work (the game's tick and its WebGL
// calls), without the browser's compositing or the GPU process.
function timeFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  globalThis.__frameWork = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const s = performance.now();
    try {
      cb(t);
    } finally {
      globalThis.__frameWork.push(performance.now() - s);
    }
  });
}

async function slowDown(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8,
  });
  return cdp;
}

// A page that is timed from its first request, the slowing in place before it loads.
async function timedVisit(context, url, viewport) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(timeFrames);
  await page.setViewport(viewport);
  if (phone) await slowDown(page);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 60000 });
  await h.waitForScene(page, 'MainHome', 60);
  const loaded = await page.evaluate(() => performance.now());
  return { page, loaded };
}

h.runWithBrowser('figures', async (browser, site) => {
  let raw = 0, gz = 0;
  for (const f of ['index.html', 'roadhold.js', 'roadhold.wasm', 'roadhold.data', 'glyphs.bin.gz']) {
    const bytes = fs.readFileSync(path.join(h.WEB, f));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += packed;
    console.log(`${f}: ${bytes.length} bytes, ${packed} gzip`);
  }
  console.log(`download: ${raw} bytes raw, ${gz} bytes gzip`);

  const viewport = phone
    ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
    : { width: 540, height: 960, deviceScaleFactor: 1 };
  const where = phone ? '390x844 scale 3, touch, CPU 4x slower, 10 Mbit/s 40 ms' : '540x960';
  const context = await browser.createBrowserContext();
  const first = await timedVisit(context, site.url, viewport);
  console.log(`first visit to MainHome (${where}): ${Math.round(first.loaded)} ms`);
  await sleep(3000);  // the service worker, if any, has the build by now
  await first.page.close();
  const again = await timedVisit(context, site.url, viewport);
  console.log(`repeat visit to MainHome (${where}): ${Math.round(again.loaded)} ms`);

  const page = again.page;
  await h.command(page, { cmd: 'load', scene: 'Level_1' });
  await h.command(page, { cmd: 'until', scene: 'Level_1', timeout: 5 });
  if (!(await page.evaluate((n) => globalThis.roadhold.benchWave(n, true), ZOMBIES))) throw new Error('no wave');
  const count = async () => (await page.evaluate(() => globalThis.roadhold.view())).frames;
  await sleep(2000);  // shaders compiled, the crowd walking, the supports firing
  await page.evaluate(() => { globalThis.__frameWork.length = 0; });
  const f0 = await count(), t0 = Date.now();
  await sleep(10000);
  const fps = ((await count()) - f0) / ((Date.now() - t0) / 1000);
  const work = await page.evaluate(() => globalThis.__frameWork.slice());
  const state = await h.command(page, { cmd: 'state' });
  const view = await page.evaluate(() => globalThis.roadhold.view());
  console.log(`fps with ${state.zombies.length} zombies and both supports (${where}, SwiftShader): ${fps.toFixed(1)}`);
  console.log(`page's own work per frame: p50 ${ms(at(work, 0.5))}, p95 ${ms(at(work, 0.95))}, ` +
    `max ${ms(at(work, 1))} over ${work.length} frames`);
  console.log(`heap: ${(view.heapBytes / 1048576).toFixed(1)} MiB held, ${(view.heapUsedBytes / 1048576).toFixed(1)} MiB in use`);
  await page.close();
  await context.close();

  // The same ticks in wasm and natively, nothing drawn, at full speed on this machine; the best
  // of three of each, as a short run shows the machine's other work.
  let wasmMean = Infinity;
  for (let i = 0; i < 3; i++) {
    const tickPage = await h.openGame(browser, site.url, { query: 'driven', width: 390, height: 844, scale: 1, touch: true });
    await h.untilScene(tickPage, 'MainHome', 30);
    const wasm = await tickPage.evaluate((n, f) => globalThis.roadhold.benchTicks(n, f), ZOMBIES, TICKS);
    await tickPage.close();
    if (!wasm.length) throw new Error('the page could not set up the ticks');
    wasmMean = Math.min(wasmMean, sum(wasm) / wasm.length);
  }
  console.log(`ticks in wasm (${ZOMBIES} zombies, both supports, not drawn): ${ms(wasmMean)} mean over ${TICKS}`);
  if (fs.existsSync(TICK_FIGURE)) {
    let best = Infinity;
    for (let i = 0; i < 3; i++) {
      const native = JSON.parse(execFileSync(TICK_FIGURE, [String(ZOMBIES), String(TICKS)], { cwd: h.ROOT }).toString());
      best = Math.min(best, sum(native) / native.length);
    }
    console.log(`the same ticks natively: ${ms(best)} mean; wasm/native ${(wasmMean / best).toFixed(2)}x`);
  } else {
    console.log(`no native ticks: build ${path.relative(h.ROOT, TICK_FIGURE)} (cmake --build build/release --target tick_figure)`);
  }
});
