#!/usr/bin/env node
// The phone contact sheet: the browser build in headless Chromium at the phone and tablet sizes
// players have (touch, the device's pixel ratio, a notch's safe area), each showing home, the gun
// shop, settings, a battle, the full-screen ad, a victory and the turn-your-phone overlay, in one
// picture: build/shots/phone-contact-sheet.png (each screen beside it in build/shots/phone/).
// Usage: node tools/web/shots.js (after make web; make shots runs it).
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('./harness.js');

const OUT = path.join(h.ROOT, 'build', 'shots');
const TILE = 420;  // [Units: px] the height of a portrait screen on the sheet
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function press(page, button, seconds = 0.6) {
  const r = await h.command(page, { cmd: 'press', button });
  if (!r.ok && !button.includes('CloseDailyLogin')) throw new Error(`${button}: ${JSON.stringify(r)}`);
  await h.command(page, { cmd: 'wait', seconds });
}

// One screen as the player sees it, after a drawn frame.
async function shot(page, file) {
  await sleep(250);
  await page.screenshot({ path: file });
  return file;
}

async function shootSize(browser, url, size) {
  const name = `${size.width}x${size.height}`;
  const dir = path.join(OUT, 'phone', name);
  fs.mkdirSync(dir, { recursive: true });
  // Drawn at up to twice the layout size: sharp enough to read, small enough to keep.
  const scale = Math.min(size.scale, 2);
  const page = await h.openGame(browser, url, { query: 'driven&seed=7', width: size.width, height: size.height, scale, insets: size.insets });
  const shots = [];
  try {
    await h.untilScene(page, 'MainHome', 30);
    await press(page, 'UIDailyLogin.PressButtonCloseDailyLogin');
    await h.command(page, { cmd: 'wait', seconds: 0.5 });
    shots.push(['home', await shot(page, path.join(dir, 'home.png'))]);
    await press(page, 'UIHomeManager.PressButtonEquip');
    shots.push(['gun shop', await shot(page, path.join(dir, 'gun-shop.png'))]);
    await press(page, 'UIHomeManager.PressButtonHome');
    await press(page, 'UIHomeManager.PressButtonSetting');
    shots.push(['settings', await shot(page, path.join(dir, 'settings.png'))]);
    await press(page, 'UISettingManager.PressButtonCloseSetting');
    await press(page, 'UIHomeManager.PressButtonPlay', 0.2);
    await h.untilScene(page, 'Level_2', 10);
    await h.command(page, { cmd: 'wait', seconds: 4 });
    shots.push(['battle', await shot(page, path.join(dir, 'battle.png'))]);
    // The pause button's interstitial, to see its close button against the notch; it plays out
    // and the fight goes on.
    await h.command(page, { cmd: 'ads', interstitial: true, seconds: 2 });
    await press(page, 'UIInGameManager.PressButtonPause');
    if ((await h.command(page, { cmd: 'state' })).ads.showing) {
      shots.push(['full-screen ad', await shot(page, path.join(dir, 'ad.png'))]);
      await h.command(page, { cmd: 'wait', seconds: 2.5 });
    }
    await h.command(page, { cmd: 'until', ui: 'UIInGameManager.pausePanel', active: true, timeout: 5 });
    await press(page, 'UIInGameManager.PressButtonContinue');
    const end = await h.command(page, { cmd: 'until', ui: 'UIInGameManager.endGamePanel', active: true, timeout: 400 });
    if (!end.ok) throw new Error(`no end of the level at ${name}: ${JSON.stringify(end)}`);
    await h.command(page, { cmd: 'wait', seconds: 1.5 });
    shots.push(['victory', await shot(page, path.join(dir, 'victory.png'))]);
    await page.setViewport({ width: size.height, height: size.width, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
    await page.waitForFunction(() => globalThis.roadhold.page().turnShown);
    shots.push(['sideways', await shot(page, path.join(dir, 'sideways.png'))]);
  } finally {
    await page.close();
  }
  return { name, size, shots };
}

// The sheet is a page of its own: one row a size, one column a screen, the safe area's edges
// shaded so anything under a notch shows.
function sheetHtml(rows) {
  const cell = (row, [label, file]) => {
    const sideways = label === 'sideways';
    const w = row.size.width, hgt = row.size.height;
    const k = TILE / hgt;
    const [tw, th] = sideways ? [hgt * k, w * k] : [w * k, hgt * k];
    const ins = row.size.insets || {};
    const band = (edge, px) => (px && !sideways
      ? `<div class="inset" style="${edge}:0;height:${px * k}px"></div>` : '');
    const src = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
    return `<figure><div class="frame" style="width:${tw}px;height:${th}px"><img src="${src}" width="${tw}" height="${th}">` +
      `${band('top', ins.top)}${band('bottom', ins.bottom)}</div><figcaption>${label}</figcaption></figure>`;
  };
  const body = rows.map((row) => `<section><h2>${row.name} at ${row.size.scale}x${row.size.insets
    ? `, safe area ${row.size.insets.top || 0} top / ${row.size.insets.bottom || 0} bottom` : ''}</h2>` +
    `<div class="row">${row.shots.map((s) => cell(row, s)).join('')}</div></section>`).join('');
  return `<!doctype html><meta charset="utf-8"><style>
    body { margin: 0; padding: 16px; background: #1b1d22; color: #ddd; font: 14px sans-serif; width: max-content; }
    h2 { font-size: 16px; margin: 12px 0 6px; }
    .row { display: flex; gap: 12px; align-items: flex-start; }
    figure { margin: 0; } figcaption { text-align: center; padding-top: 4px; }
    .frame { position: relative; overflow: hidden; border-radius: 14px; outline: 1px solid #444; }
    .frame img { display: block; }
    .inset { position: absolute; left: 0; right: 0; background: rgba(255, 0, 80, 0.28); }
  </style><body><h1 style="font-size:18px">Roadhold on phones</h1>${body}</body>`;
}

h.runWithBrowser('phone shots', async (browser, site) => {
  const rows = [];
  for (const size of h.PHONE_SIZES) {
    rows.push(await shootSize(browser, site.url, size));
    console.log(`shots: ${rows[rows.length - 1].name}`);
  }
  const sheet = await browser.newPage();
  await sheet.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  await sheet.setContent(sheetHtml(rows), { waitUntil: 'load' });
  const file = path.join(OUT, 'phone-contact-sheet.png');
  await sheet.screenshot({ path: file, fullPage: true });
  await sheet.close();
  console.log(`shots: ${path.relative(h.ROOT, file)}`);
});
