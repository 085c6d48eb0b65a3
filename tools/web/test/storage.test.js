// The browser's storage failing under the game: the site's data cleared while it runs and a write
// over the quota are both refused with the desktop's notice while the frames go on, and a second
// tab of the same profile waits for the first to close instead of writing over it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const h = require('../harness.js');

const skip = h.skipReason();
if (skip) console.log(`storage tests SKIPPED: ${skip}`);

const UNSAVED = 'Progress cannot be saved';

let browser = null;
let site = null;
test.before(async () => {
  if (skip) return;
  browser = await h.launch();
  site = await h.startServer();
});
test.after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
});

// A page of the game in `context` (the harness gives each page a context of its own; two tabs of
// one profile share one), with its console kept; `before` runs ahead of the page's first load.
async function pageIn(context, before) {
  const page = await context.newPage();
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('page error: ' + e.message));
  await page.setViewport({ width: 405, height: 720, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  if (before) await before(page);
  await page.goto(site.url + '?driven', { waitUntil: 'load' });
  return page;
}

async function started(page) {
  await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready', { timeout: 30000 });
  await page.evaluate('globalThis.roadhold.ready');
  await h.untilScene(page, 'MainHome', 30);
}

async function state(page) {
  return h.command(page, { cmd: 'state' });
}

// A gun upgrade: the first write a home screen makes at a press, affordable on a first profile.
async function upgrade(page) {
  await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonEquip' });
  return h.command(page, { cmd: 'press', button: 'UIEquipManager.PressButtonUpgrade' });
}

// Frames run on (the driver's clock advances) and the notice shows, with the error line logged.
async function refusedAndRunning(page, before) {
  await h.command(page, { cmd: 'frames', count: 30 });
  const s = await state(page);
  assert.ok(s.frame > before.frame + 20, `frames stopped at ${s.frame}`);
  assert.equal(s.toast && s.toast.text, UNSAVED, JSON.stringify(s.toast));
  assert.ok(s.log.some((l) => /key_user_data.* - .*IndexedDB/.test(l.text)), JSON.stringify(s.log.map((l) => l.text)));
  assert.ok(!page.logs.some((l) => l.startsWith('page error')), page.logs.join('\n'));
  return s;
}

test('the site storage cleared while the game runs: the next save is refused with the notice, the frames go on',
  { skip: !!skip }, async () => {
    const page = await h.openGame(browser, site.url, { query: 'driven' });
    await h.untilScene(page, 'MainHome', 30);
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(site.url).origin, storageTypes: 'all' });
    const before = await state(page);
    await upgrade(page);
    await refusedAndRunning(page, before);
    // It keeps running through further presses and a battle's start.
    await upgrade(page);
    assert.equal((await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonHome' })).ok, true);
    assert.equal((await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonPlay' })).ok, true);
    await h.untilScene(page, 'Level_2', 10);
    await page.close();
  });

// Chromium looks the quota up when the page opens the store, so the override comes first: the
// game starts on a full disk and every write it makes is aborted by the browser after the fact.
test('writes over the quota are refused later by the browser: the notice shows, the frames go on',
  { skip: !!skip }, async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await pageIn(context, async (p) => {
        const cdp = await p.createCDPSession();
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(site.url).origin, quotaSize: 1 });
      });
      await started(page);
      const before = await state(page);
      assert.equal((await upgrade(page)).ok, true);
      await page.waitForFunction(async () => (await globalThis.roadhold.storePending()) === 0);
      await refusedAndRunning(page, before);
      assert.ok(page.logs.some((l) => /key_user_data - IndexedDB write refused: QuotaExceededError/.test(l)));
    } finally {
      await context.close();
    }
  });

// Two pages of one browser profile share the site's storage, as two tabs do.
test('a second tab of the same profile waits for the first to close and starts from what it saved',
  { skip: !!skip }, async () => {
    const context = await browser.createBrowserContext();
    const running = (page) => page.evaluate(() => Promise.race([
      globalThis.roadhold.ready.then(() => true, () => false),
      new Promise((r) => setTimeout(() => r(false), 1500)),
    ]));
    try {
      const first = await pageIn(context);
      await started(first);

      const second = await pageIn(context);
      assert.equal(await running(second), false, 'the second tab must not start while the first plays');
      const said = await second.evaluate(() => document.getElementById('status').textContent);
      assert.match(said, /open in another tab/);

      // The first tab saves on; the waiting one must not write over it when it starts.
      assert.equal((await upgrade(first)).ok, true);
      const saved = (await state(first)).store.key_user_data;
      assert.equal(saved.listGun[0].level, 2);
      await first.waitForFunction(async () => (await globalThis.roadhold.storePending()) === 0);
      await first.close();

      await started(second);
      assert.deepEqual((await state(second)).store.key_user_data, saved);
      await second.close();
    } finally {
      await context.close();
    }
  });
