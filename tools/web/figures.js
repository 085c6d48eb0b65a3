#!/usr/bin/env node
// The browser build's figures: download size (raw and gzip), page load to the home screen, and
// frames per second in headless Chromium with 100 zombies on the road.
// Usage: node tools/web/figures.js (after make web).
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('./harness.js');

(async () => {
  const why = h.skipReason();
  if (why) {
    console.log(`figures skipped: ${why}`);
    return;
  }
  let raw = 0, gz = 0;
  for (const f of ['index.html', 'roadhold.js', 'roadhold.wasm', 'roadhold.data']) {
    const bytes = fs.readFileSync(path.join(h.WEB, f));
    raw += bytes.length;
    gz += zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${f}: ${bytes.length} bytes, ${zlib.gzipSync(bytes, { level: 9 }).length} gzip`);
  }
  console.log(`download: ${raw} bytes raw, ${gz} bytes gzip`);

  const browser = await h.launch();
  const site = await h.startServer();
  try {
    const page = await h.openGame(browser, site.url, { width: 540, height: 960, scale: 1 });
    await h.waitForScene(page, 'MainHome', 30);
    console.log(`page load to MainHome: ${Math.round(await page.evaluate(() => performance.now()))} ms`);
    await h.command(page, { cmd: 'load', scene: 'Level_1' });
    await h.command(page, { cmd: 'until', scene: 'Level_1', timeout: 5 });
    if (!(await page.evaluate(() => globalThis.roadhold.benchWave(100)))) throw new Error('no wave');
    const count = async () => (await page.evaluate(() => globalThis.roadhold.view())).frames;
    await new Promise((r) => setTimeout(r, 2000));  // shaders compiled, the crowd walking
    const f0 = await count(), t0 = Date.now();
    await new Promise((r) => setTimeout(r, 10000));
    const fps = ((await count()) - f0) / ((Date.now() - t0) / 1000);
    const zombies = (await h.command(page, { cmd: 'state' })).zombies.length;
    console.log(`fps with ${zombies} zombies at 540x960 in headless Chromium (SwiftShader): ${fps.toFixed(1)}`);
  } finally {
    await browser.close();
    site.server.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
