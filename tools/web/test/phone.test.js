// The browser build as a phone game, at the screen sizes players have: the canvas fills the screen
// at the device's pixel density, the safe area reaches the game and nothing the player needs lies
// under the banner or a notch, buttons are big enough for a thumb, a phone held sideways pauses
// under a turn-your-phone overlay, interruptions pause the fight and still the sound, touch
// behaves as in an app, the page installs and starts offline, and the server packs and revalidates.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const h = require('../harness.js');
const { serve } = require('../serve.js');

const skip = h.skipReason();
if (skip) console.log(`browser tests SKIPPED: ${skip}`);

const MIN_TOUCH = 44;  // [Units: CSS px] the least a finger can hit reliably

const shared = h.sharedBrowser(test, skip);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const pageState = (page) => page.evaluate(() => globalThis.roadhold.page());

async function until(what, predicate, seconds = 10) {
  const end = Date.now() + seconds * 1000;
  let last;
  do {
    last = await what();
    if (predicate(last)) return last;
    await sleep(50);
  } while (Date.now() < end);
  throw new Error(`never held; last ${JSON.stringify(last).slice(0, 400)}`);
}

async function press(page, button) {
  const r = await h.command(page, { cmd: 'press', button });
  assert.equal(r.ok, true, `${button}: ${JSON.stringify(r)}`);
  await h.command(page, { cmd: 'wait', seconds: 0.6 });
}

const isButton = (key, w) => /^b[A-Z]/.test(key.split('.').pop()) || 'interactable' in w;

// Widgets a player reads or presses: buttons (bName), texts and captioned widgets, shown on screen;
// full-screen panels and backdrops are not among them.
function neededWidgets(state, screen) {
  return Object.entries(state.ui).filter(([key, w]) => {
    if (!w.active || !w.rect) return false;
    const field = key.split('.').pop();
    const full = w.rect[2] >= screen[0] * 0.95 && w.rect[3] >= screen[1] * 0.5;
    return !full && (isButton(key, w) || typeof w.text === 'string' || typeof w.label === 'string');
  });
}

const overlaps = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
const tol = 0.5;  // [Units: screen pixels] layout rounding

// What is wrong on this screen: a needed widget or any button under the banner or outside the safe
// area.
function placementFaults(state, buttons, screen, insets) {
  const faults = [];
  assert.ok('bannerRect' in state.ads, 'the state has no ads.bannerRect');
  const banner = state.ads.bannerRect;
  const widgets = neededWidgets(state, screen).concat(buttons.map((b) => [b.path, b]));
  for (const [key, w] of widgets) {
    const [x, y, rw, rh] = w.rect;
    if (banner && overlaps(w.rect, banner)) faults.push(`${key} ${JSON.stringify(w.rect)} under the banner ${JSON.stringify(banner)}`);
    if (x < insets.left - tol || x + rw > screen[0] - insets.right + tol || y < insets.bottom - tol ||
        y + rh > screen[1] - insets.top + tol)
      faults.push(`${key} ${JSON.stringify(w.rect)} outside the safe area ${JSON.stringify(insets)}`);
  }
  return faults;
}

// Buttons smaller than a fingertip, by where the pointer's own hit test lands on each (its touch
// rectangle may be bigger than its picture).
function smallTargets(buttons) {
  return buttons.filter((b) => b.touch[0] < MIN_TOUCH - tol || b.touch[1] < MIN_TOUCH - tol)
    .map((b) => `${b.path} ${b.touch[0]}x${b.touch[1]}`);
}

// Home, the gun shop, settings and a battle, each screen's state in turn.
async function screens(page) {
  const out = [];
  const look = async (where) => out.push([where, await h.command(page, { cmd: 'state' }),
    await page.evaluate(() => globalThis.roadhold.buttons())]);
  await h.untilScene(page, 'MainHome', 30);
  await h.command(page, { cmd: 'press', button: 'UIDailyLogin.PressButtonCloseDailyLogin' });
  await h.command(page, { cmd: 'wait', seconds: 0.6 });
  await look('home');
  await press(page, 'UIHomeManager.PressButtonEquip');
  await look('gun shop');
  await press(page, 'UIHomeManager.PressButtonHome');
  await press(page, 'UIHomeManager.PressButtonSetting');
  await look('settings');
  await press(page, 'UISettingManager.PressButtonCloseSetting');
  await press(page, 'UIHomeManager.PressButtonPlay');
  await h.untilScene(page, 'Level_2', 10);
  await h.command(page, { cmd: 'wait', seconds: 1 });
  await look('battle');
  return out;
}

for (const size of h.PHONE_SIZES) {
  const name = `${size.width}x${size.height}`;
  test(`at ${name}`, { skip: !!skip }, async (t) => {
    const page = await h.openGame(shared.browser, shared.site.url, {
      query: 'driven', width: size.width, height: size.height, scale: size.scale, insets: size.insets,
    });
    const insets = { left: 0, right: 0, top: 0, bottom: 0, ...size.insets };
    try {
      await t.test('the canvas fills the screen at the pixel ratio, upright and running', async () => {
        const box = await page.evaluate(() => {
          const b = document.getElementById('canvas').getBoundingClientRect();
          return [b.left, b.top, b.width, b.height];
        });
        assert.deepEqual(box, [0, 0, size.width, size.height]);
        const view = await until(() => page.evaluate(() => globalThis.roadhold.view()),
          (v) => v.screen[0] === size.width);
        assert.deepEqual(view.screen, [size.width, size.height]);
        assert.deepEqual(view.drawable, [Math.round(size.width * size.scale), Math.round(size.height * size.scale)]);
        const p = await pageState(page);
        assert.equal(p.turnShown, false);
        assert.equal(p.paused, false);
      });

      await t.test('the safe area reaches the game in screen pixels', async () => {
        const p = await until(() => pageState(page), (s) => s.insets.top === insets.top);
        assert.deepEqual(p.insets, insets);
      });

      const shown = await screens(page);
      const screen = [size.width, size.height];
      await t.test('nothing the player needs under the banner or outside the safe area', () => {
        const faults = shown.flatMap(([where, s, buttons]) => placementFaults(s, buttons, screen, insets).map((f) => `${where}: ${f}`));
        assert.deepEqual(faults, []);
      });
      await t.test(`every button is at least ${MIN_TOUCH}x${MIN_TOUCH} CSS px to a finger`, () => {
        const faults = shown.flatMap(([where, , buttons]) => smallTargets(buttons).map((f) => `${where}: ${f}`));
        assert.deepEqual(faults, []);
      });

      await t.test('held sideways the game pauses under the turn overlay, upright again it goes on', async () => {
        await page.setViewport({ width: size.height, height: size.width, deviceScaleFactor: size.scale, isMobile: true, hasTouch: true });
        const sideways = await until(() => pageState(page), (s) => s.turnShown);
        assert.equal(sideways.paused, true);
        const cover = await page.evaluate(() => {
          const r = document.getElementById('turn').getBoundingClientRect();
          const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
          return { rect: [r.left, r.top, r.width, r.height], onTop: hit && hit.closest('#turn') !== null,
            says: document.getElementById('turn').innerText };
        });
        assert.deepEqual(cover.rect, [0, 0, size.height, size.width]);
        assert.equal(cover.onTop, true);
        assert.match(cover.says, /turn your phone/i);
        assert.equal((await h.command(page, { cmd: 'state' })).ads.paused, true);
        await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale, isMobile: true, hasTouch: true });
        const upright = await until(() => pageState(page), (s) => !s.turnShown);
        assert.equal(upright.paused, false);
        assert.equal((await h.command(page, { cmd: 'state' })).ads.paused, false);
      });
    } finally {
      await page.close();
    }
  });
}

// A notch and a home indicator on every size, the tablet's too. [Units: CSS px]
const NOTCHED = { top: 47, bottom: 34 };

// Where a finger hits each button shown (its touchRect), when that is under the banner or outside
// the safe area.
function touchFaults(state, screen, insets) {
  const banner = state.ads.bannerRect;
  return Object.entries(state.ui).filter(([, w]) => w.active && w.touchRect && w.interactable !== false)
    .filter(([, w]) => {
      const [x, y, rw, rh] = w.touchRect;
      return (banner && overlaps(w.touchRect, banner)) || x < insets.left - tol || x + rw > screen[0] - insets.right + tol ||
        y < insets.bottom - tol || y + rh > screen[1] - insets.top + tol;
    })
    .map(([key, w]) => `${key} touches ${JSON.stringify(w.touchRect)}`);
}

// The full-screen ad's close button as drawn: the box round its white rim and cross in the top
// right quarter of a picture of the page (nothing else there is white on the ad's dark backdrop),
// [left, top, right, bottom] in CSS px from the top-left; null when none is drawn.
async function closeButtonBox(page, size) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (src, width) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + src;
    await img.decode();
    const c = document.createElement('canvas');
    [c.width, c.height] = [img.width, img.height];
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const x0 = Math.floor(img.width / 2), h = Math.floor(img.height / 4);
    const d = g.getImageData(x0, 0, img.width - x0, h).data;
    let box = null;
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < img.width - x0; ++x) {
        const i = (y * (img.width - x0) + x) * 4;
        if (d[i] < 200 || d[i + 1] < 200 || d[i + 2] < 200) continue;
        box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x + 1), Math.max(box[3], y + 1)]
          : [x, y, x + 1, y + 1];
      }
    const k = img.width / width;  // picture pixels per CSS px
    return box && [(box[0] + x0) / k, box[1] / k, (box[2] + x0) / k, box[3] / k];
  }, png, size.width);
}

for (const size of h.PHONE_SIZES) {
  const name = `${size.width}x${size.height}`;
  test(`at ${name} with a notch and a home indicator, every touch rectangle and the ad's close button keep clear`, { skip: !!skip }, async (t) => {
    const page = await h.openGame(shared.browser, shared.site.url, {
      query: 'driven', width: size.width, height: size.height, scale: size.scale, insets: NOTCHED,
    });
    const insets = { left: 0, right: 0, ...NOTCHED };
    const screen = [size.width, size.height];
    try {
      await until(() => pageState(page), (s) => s.insets.top === insets.top && s.insets.bottom === insets.bottom);
      const shown = await screens(page);
      await t.test('nothing the player needs, and nowhere a finger hits a button, under the banner or an inset', () => {
        const faults = shown.flatMap(([where, s, buttons]) => placementFaults(s, buttons, screen, insets)
          .concat(touchFaults(s, screen, insets)).map((f) => `${where}: ${f}`));
        assert.deepEqual(faults, []);
      });

      await t.test('the full-screen ad draws its close button below the notch and closes where it is drawn', async () => {
        await h.command(page, { cmd: 'ads', interstitial: true, seconds: 60 });
        // The pause button asks for an interstitial; the first may still be loading.
        const showing = await until(async () => {
          const s = await h.command(page, { cmd: 'state' });
          if (s.ads.showing) return s;
          if (s.ui['UIInGameManager.pausePanel'].active) await h.command(page, { cmd: 'press', button: 'UIInGameManager.PressButtonContinue' });
          await h.command(page, { cmd: 'press', button: 'UIInGameManager.PressButtonPause' });
          await h.command(page, { cmd: 'wait', seconds: 0.6 });
          return h.command(page, { cmd: 'state' });
        }, (s) => !!s.ads.showing, 20);
        assert.equal(showing.ads.showing.type, 'interstitial');
        await sleep(250);  // a drawn frame of the ad
        const box = await closeButtonBox(page, size);
        assert.ok(box, 'no close button drawn');
        const [left, top, right, bottom] = box;
        assert.ok(top >= insets.top - tol && bottom <= size.height - insets.bottom + tol && right <= size.width + tol,
          `close button ${JSON.stringify(box)} outside the safe area ${JSON.stringify(insets)}`);
        assert.ok(right - left >= MIN_TOUCH - 2 && bottom - top >= MIN_TOUCH - 2, `close button ${JSON.stringify(box)} too small`);
        const tap = async (x, y) => {
          await page.touchscreen.tap(x, y);
          await h.command(page, { cmd: 'wait', seconds: 0.2 });
          return (await h.command(page, { cmd: 'state' })).ads.showing;
        };
        const x = (left + right) / 2;
        assert.ok(await tap(x, insets.top / 2), 'a finger under the notch closed the ad');
        assert.equal(await tap(x, (top + bottom) / 2), null, 'the drawn button did not close the ad');
      });
    } finally {
      await page.close();
    }
  });
}

test('a landscape desktop window letterboxes the game without the overlay', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { width: 1280, height: 720, scale: 1, touch: false });
  const p = await pageState(page);
  assert.equal(p.turnShown, false);
  assert.equal(p.paused, false);
  await page.close();
});

// The page's side of a hidden, frozen or left page, acted out through its own events (headless
// Chromium has no way to show a page again once it has been hidden).
async function setHidden(page, hidden) {
  await page.evaluate((hide) => {
    if (hide) {
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    } else {
      // The document's own answers again.
      delete document.visibilityState;
      delete document.hidden;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('an interruption pauses the battle and stills the sound; back, the sound resumes and the panel waits', { skip: !!skip }, async (t) => {
  const page = await h.openGame(shared.browser, shared.site.url, { width: 390, height: 844, scale: 3 });
  try {
    await h.untilScene(page, 'MainHome', 30);
    await h.command(page, { cmd: 'press', button: 'UIDailyLogin.PressButtonCloseDailyLogin' });
    await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonPlay' });
    await h.untilScene(page, 'Level_2', 10);
    await page.touchscreen.tap(195, 500);  // a shot at the road, and the sound starts
    await until(() => page.evaluate(() => globalThis.roadhold.audioState()), (s) => s === 'running', 20);

    const hud = 'UIInGameManager.pausePanel';
    for (const [how, away, back] of [
      ['hidden', (p) => setHidden(p, true), (p) => setHidden(p, false)],
      ['frozen', (p) => p.evaluate(() => document.dispatchEvent(new Event('freeze'))),
        (p) => p.evaluate(() => document.dispatchEvent(new Event('resume')))],
      ['left', (p) => p.evaluate(() => window.dispatchEvent(new Event('pagehide'))),
        (p) => p.evaluate(() => window.dispatchEvent(new Event('pageshow')))],
    ]) {
      await t.test(`${how}`, async () => {
        await away(page);
        assert.equal((await pageState(page)).paused, true);
        await until(() => page.evaluate(() => globalThis.roadhold.audioState()), (s) => s === 'suspended');
        const during = await h.command(page, { cmd: 'state' });
        assert.equal(during.ads.paused, true, 'the ad manager hears OnApplicationPause(true)');
        await sleep(400);
        const later = await h.command(page, { cmd: 'state' });
        assert.equal(later.time.unscaled, during.time.unscaled, 'no frame ran while away');
        await back(page);
        assert.equal((await pageState(page)).paused, false);
        await until(() => page.evaluate(() => globalThis.roadhold.audioState()), (s) => s === 'running');
        const again = await until(() => h.command(page, { cmd: 'state' }), (s) => !s.ads.paused);
        assert.equal(again.ui[hud].active, true, 'the pause panel waits for the player');
        assert.equal(again.time.scale, 0, 'the fight waits behind the panel');
        await h.command(page, { cmd: 'press', button: 'UIInGameManager.PressButtonContinue' });
      });
    }

    await t.test('a real freeze through the browser pauses the game', async () => {
      const cdp = await page.createCDPSession();
      await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
      await cdp.send('Page.setWebLifecycleState', { state: 'active' });
      assert.equal((await pageState(page)).paused, true);
      assert.equal((await h.command(page, { cmd: 'state' })).ads.paused, true);
    });
  } finally {
    await page.close();
  }
});

test('touch as in an app: no zoom, scrolling, selection or long-press menu; a second finger spoils no tap', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { width: 390, height: 844, scale: 3 });
  try {
    const page0 = await page.evaluate(() => {
      const style = (el) => getComputedStyle(el);
      const menu = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      document.getElementById('canvas').dispatchEvent(menu);
      const b = style(document.body), c = style(document.getElementById('canvas'));
      return {
        viewport: document.querySelector('meta[name=viewport]').content,
        touchAction: [b.touchAction, c.touchAction],
        overscroll: style(document.documentElement).overscrollBehaviorY,
        select: [b.userSelect, c.userSelect],
        callout: b.webkitTouchCallout,
        menuPrevented: menu.defaultPrevented,
      };
    });
    assert.match(page0.viewport, /user-scalable=no/);
    assert.match(page0.viewport, /viewport-fit=cover/);
    assert.deepEqual(page0.touchAction, ['none', 'none']);
    assert.equal(page0.overscroll, 'none');
    assert.deepEqual(page0.select, ['none', 'none']);
    assert.equal(page0.menuPrevented, true);

    await h.untilScene(page, 'MainHome', 30);
    await h.command(page, { cmd: 'press', button: 'UIDailyLogin.PressButtonCloseDailyLogin' });
    const r = await page.evaluate(() => globalThis.roadhold.rect('homePanel/bPlay'));
    const play = { x: r[0] + r[2] / 2, y: 844 - (r[1] + r[3] / 2) };
    // The first finger presses Play; a second lands and lifts elsewhere before it lifts.
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await touch('touchStart', [{ x: play.x, y: play.y, id: 1 }]);
    await touch('touchStart', [{ x: play.x, y: play.y, id: 1 }, { x: 40, y: 700, id: 2 }]);
    await touch('touchMove', [{ x: play.x, y: play.y, id: 1 }, { x: 60, y: 650, id: 2 }]);
    await touch('touchEnd', [{ x: play.x, y: play.y, id: 1 }]);
    await touch('touchEnd', []);
    await until(() => h.command(page, { cmd: 'state' }), (s) => /^Level_/.test(s.scene), 20);
  } finally {
    await page.close();
  }
});

test('the game reads the network from navigator.onLine and hears it change', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { query: 'driven', width: 390, height: 844, scale: 1 });
  try {
    assert.equal((await page.evaluate(() => globalThis.roadhold.view())).online, true);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await until(() => page.evaluate(() => globalThis.roadhold.view()), (v) => v.online === false);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await until(() => page.evaluate(() => globalThis.roadhold.view()), (v) => v.online === true);
    const log = (await h.command(page, { cmd: 'state' })).log.map((l) => l.text);
    assert.ok(log.includes('network: offline') && log.includes('network: online'), JSON.stringify(log.slice(-20)));
  } finally {
    await page.close();
  }
});

// A copy of the build that a test may rebuild: a line added to roadhold.js, the worker stamped again.
function buildCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'roadhold-build-'));
  fs.cpSync(h.WEB, dir, { recursive: true });
  return dir;
}
function rebuild(dir) {
  fs.appendFileSync(path.join(dir, 'roadhold.js'), '\n// rebuilt\n');
  execFileSync(process.execPath, [path.join(h.ROOT, 'tools', 'web', 'stamp_worker.js'), path.join(h.ROOT, 'tools', 'web', 'page', 'sw.js'), dir]);
}
const buildName = (dir) => /const BUILD = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];

test('prefers-reduced-motion stills the camera shake, and lifting it brings the shake back', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { query: 'driven', width: 390, height: 844, scale: 1 });
  try {
    assert.equal((await page.evaluate(() => globalThis.roadhold.view())).shake, true);
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await until(() => page.evaluate(() => globalThis.roadhold.view()), (v) => v.shake === false);
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
    await until(() => page.evaluate(() => globalThis.roadhold.view()), (v) => v.shake === true);
  } finally {
    await page.close();
  }
});

test('installable, starts offline, and a new build replaces the old one whole', { skip: !!skip }, async () => {
  const dir = buildCopy();
  const server = await serve(dir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  // The browser's own profile: an incognito context is never installable.
  const page = await shared.browser.newPage();
  try {
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
    assert.equal(manifest.name, 'Roadhold');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.deepEqual(manifest.icons.map((i) => i.sizes).filter((s, i, a) => a.indexOf(s) === i), ['192x192', '512x512']);
    await until(() => page.evaluate(() => caches.keys()), (k) => k.length === 1 && k[0] === `roadhold-${buildName(dir)}`);

    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 30000 });
    await h.waitForScene(page, 'MainHome', 30);
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    const old = buildName(dir);
    rebuild(dir);
    const fresh = buildName(dir);
    assert.notEqual(fresh, old);
    // This visit finds the new worker, which fills its cache and drops the old one...
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 30000 });
    await until(() => page.evaluate(() => caches.keys()), (k) => k.length === 1 && k[0] === `roadhold-${fresh}`, 30);
    // ...and the next one runs the new build, every file of it from the new cache.
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 30000 });
    const served = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      const js = await (await cache.match('roadhold.js')).text();
      const wasm = await (await cache.match('roadhold.wasm')).arrayBuffer();
      const live = [...document.scripts].some((s) => s.src.endsWith('roadhold.js'));
      return { rebuilt: js.includes('// rebuilt'), wasmBytes: wasm.byteLength, live };
    });
    assert.equal(served.rebuilt, true);
    assert.equal(served.wasmBytes, fs.statSync(path.join(dir, 'roadhold.wasm')).size);
    await h.waitForScene(page, 'MainHome', 30);
    // Left registered in the shared profile it would answer the next test's server.
    await page.evaluate(async () => {
      for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
      for (const k of await caches.keys()) await caches.delete(k);
    });
  } finally {
    await page.close();
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// The raw answer to one request: status, headers and the body's bytes as they came.
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    }).on('error', reject);
  });
}

test('the server sends the types, packs what it can and answers a repeat with 304', { skip: !fs.existsSync(path.join(h.WEB, 'roadhold.wasm')) }, async () => {
  const server = await serve(h.WEB, 0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    const wasm = await get(base + 'roadhold.wasm', { 'accept-encoding': 'gzip, deflate, br' });
    assert.equal(wasm.status, 200);
    assert.equal(wasm.headers['content-type'], 'application/wasm');
    assert.equal(wasm.headers['content-encoding'], 'br');
    const raw = fs.readFileSync(path.join(h.WEB, 'roadhold.wasm'));
    assert.ok(require('zlib').brotliDecompressSync(wasm.body).equals(raw));
    assert.ok(wasm.body.length < raw.length * 0.5);
    const gz = await get(base + 'roadhold.data', { 'accept-encoding': 'br;q=0, gzip' });
    assert.equal(gz.headers['content-encoding'], 'gzip');
    const plain = await get(base + 'roadhold.js');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(plain.headers['cache-control'], 'no-cache');
    const again = await get(base + 'roadhold.wasm', { 'accept-encoding': 'br', 'if-none-match': wasm.headers.etag });
    assert.equal(again.status, 304);
    assert.equal((await get(base + 'manifest.webmanifest')).headers['content-type'], 'application/manifest+json');
    assert.equal((await get(base + '..%2f..%2fetc%2fpasswd')).status, 403);
  } finally {
    server.close();
  }
});
