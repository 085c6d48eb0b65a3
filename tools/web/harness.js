// Shared by the browser tests: the static server over build/web, headless Chromium through
// puppeteer-core, and a page of the game with the driver ready.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('./serve.js');

const ROOT = path.resolve(__dirname, '..', '..');
const WEB = process.env.ROADHOLD_WEB_DIR || path.join(ROOT, 'build', 'web');

// Chromium from ROADHOLD_CHROMIUM, else from PATH; null when there is none.
function findChromium() {
  if (process.env.ROADHOLD_CHROMIUM) return process.env.ROADHOLD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim() || null;
    } catch (e) { /* next */ }
  }
  return null;
}

// Why the browser tests cannot run here, or null when they can.
function skipReason() {
  if (!findChromium()) return 'no chromium on PATH (or ROADHOLD_CHROMIUM)';
  if (!fs.existsSync(path.join(WEB, 'roadhold.wasm'))) return `no browser build in ${WEB} (make web)`;
  let puppeteer = null;
  try { puppeteer = require('puppeteer-core'); } catch (e) { /* below */ }
  if (!puppeteer) return 'puppeteer-core is not installed (npm ci in tools/web)';
  return null;
}

async function launch() {
  const puppeteer = require('puppeteer-core');
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--disable-quic', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--autoplay-policy=user-gesture-required',
  ];
  // The sandbox cannot start as root; elsewhere it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'roadhold-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: 'new', args, userDataDir, protocolTimeout: 600000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  };
  return browser;
}

async function startServer() {
  const server = await serve(WEB, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// A page of the game at a phone's size; resolves once the driver answers. `query` goes on the URL;
// `insets` ({top, bottom, left, right} in CSS px) stand for a notch and a home indicator.
// `before` runs in the page ahead of its own scripts (to take away a browser feature, say).
async function openGame(browser, base, { query = '', width = 405, height = 720, scale = 2, touch = true, insets = null, before = null } = {}) {
  // Each page its own profile, so one test's saves never show in another's.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const close = page.close.bind(page);
  page.close = async () => {
    await close();
    await context.close();
  };
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push('page error: ' + e.message));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: touch, hasTouch: touch });
  if (before) await page.evaluateOnNewDocument(before);
  if (insets) {
    page.cdp = await page.createCDPSession();
    await page.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
  }
  await page.goto(base + (query ? '?' + query : ''), { waitUntil: 'load' });
  await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 30000 });
  await page.evaluate('globalThis.roadhold.ready');
  page.logs = logs;
  return page;
}

function command(page, obj) {
  return page.evaluate((o) => globalThis.roadhold.command(o), obj);
}

// Drives until the reply holds, like the desktop scenarios' until loops; throws with the last state.
async function untilScene(page, scene, timeout = 20) {
  const r = await command(page, { cmd: 'until', scene, timeout });
  if (!r.ok) {
    const s = await command(page, { cmd: 'state' });
    throw new Error(`never reached ${scene}: ${JSON.stringify(r)} (at ${s.scene})`);
  }
  return r;
}

// Waits in real time, without running frames of its own, until the scene is up: `until` with no
// time to spare only looks, and is light enough not to slow the game it watches.
async function waitForScene(page, scene, seconds) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    if ((await command(page, { cmd: 'until', scene, timeout: 0 })).ok) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`${scene} did not come within ${seconds} s`);
}

// One Chromium and one server for all the tests of a file: up before the first, closed after the
// last. Nothing starts when the file's tests are skipped.
function sharedBrowser(test, skip) {
  const shared = { browser: null, site: null };
  test.before(async () => {
    if (skip) return;
    shared.browser = await launch();
    shared.site = await startServer();
  });
  test.after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.site) shared.site.server.close();
  });
  return shared;
}

// The phones and the tablet the page is checked and pictured at: CSS pixels, pixel ratio, and the
// safe area of a notch and a home bar where the device has them.
const PHONE_SIZES = [
  { width: 360, height: 640, scale: 2, insets: null },
  { width: 390, height: 844, scale: 3, insets: { top: 47, bottom: 34 } },
  { width: 412, height: 915, scale: 2.625, insets: { top: 24, bottom: 0 } },
  { width: 430, height: 932, scale: 3, insets: { top: 59, bottom: 34 } },
  { width: 768, height: 1024, scale: 2, insets: { top: 24, bottom: 20 } },
];

// A command-line tool's body with Chromium and the server over build/web, both closed after it;
// a failure is printed and the process exits 1. Where Chromium cannot run, `what` is skipped
// (or fails, when `required`) with the reason.
function runWithBrowser(what, body, { required = false } = {}) {
  (async () => {
    const why = skipReason();
    if (why) {
      if (required) throw new Error(`cannot make ${what}: ${why}`);
      console.log(`${what} skipped: ${why}`);
      return;
    }
    const browser = await launch();
    const site = await startServer();
    try {
      await body(browser, site);
    } finally {
      await browser.close();
      site.server.close();
    }
  })().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

module.exports = { PHONE_SIZES, runWithBrowser, sharedBrowser, waitForScene, ROOT, WEB, findChromium, skipReason, launch, startServer, openGame, command, untilScene };
