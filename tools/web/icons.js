#!/usr/bin/env node
// The app icons of the installed page, drawn by the game itself: the browser build's home screen
// in headless Chromium, cropped to the gunner's head and shoulders on the home backdrop, written at
// 192 and 512 px to tools/web/page/icons/ (committed; run again when the gunner's look changes).
// Usage: node tools/web/icons.js (after make web).
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('./harness.js');

// The crop on a 390x844 home screen, in layout pixels: the head with the cap and the shoulders.
const CROP = { x: 78, y: 92, width: 234, height: 234 };
const SIZES = [192, 512];
const OUT = path.join(__dirname, 'page', 'icons');

h.runWithBrowser('the icons', async (browser, site) => {
  fs.mkdirSync(OUT, { recursive: true });
  for (const size of SIZES) {
    // Drawn at the icon's own resolution rather than scaled afterwards, so edges stay sharp.
    const scale = size / CROP.width;
    const page = await h.openGame(browser, site.url, { query: 'driven', width: 390, height: 844, scale, touch: false });
    await h.untilScene(page, 'MainHome', 30);
    await h.command(page, { cmd: 'wait', seconds: 1 });
    await new Promise((r) => setTimeout(r, 300));  // a drawn frame after the driver's
    const file = path.join(OUT, `icon-${size}.png`);
    await page.screenshot({ path: file, clip: { ...CROP, scale: 1 } });
    await page.close();
    console.log(`${path.relative(h.ROOT, file)}`);
  }
}, { required: true });
