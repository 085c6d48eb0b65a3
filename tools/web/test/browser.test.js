// The browser build in headless Chromium: it loads to the home screen, a tap on the canvas plays,
// the driver wins a level, saves outlive a reload, telemetry reaches the dev server and survives a
// peer that breaks the size limit, and the picture shows the widgets where the layout puts them.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const h = require('../harness.js');

const skip = h.skipReason();
if (skip) console.log(`browser tests SKIPPED: ${skip}`);

const shared = h.sharedBrowser(test, skip);

// The colour of the canvas at screen points (origin bottom-left, in layout pixels), read back from
// the WebGL canvas, whose drawing buffer is kept between frames.
async function pixels(page, points) {
  return page.evaluate((pts) => {
    const c = document.getElementById('canvas');
    const scratch = document.createElement('canvas');
    scratch.width = c.width;
    scratch.height = c.height;
    const g = scratch.getContext('2d');
    g.drawImage(c, 0, 0);
    const ratio = c.width / c.clientWidth;
    return pts.map(([x, y]) => {
      const px = Math.floor(x * ratio), py = Math.floor(c.height - 1 - y * ratio);
      return Array.from(g.getImageData(px, py, 1, 1).data.slice(0, 3)).map((v) => v / 255);
    });
  }, points);
}

// A widget's centre on the page, in page pixels, from its screen rectangle.
async function pagePoint(page, widget, fx = 0.5, fy = 0.5) {
  const r = await page.evaluate((w) => globalThis.roadhold.rect(w), widget);
  assert.ok(r, `${widget} is not showing`);
  const box = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, height: b.height };
  });
  return { x: box.left + r[0] + r[2] * fx, y: box.top + box.height - (r[1] + r[3] * fy) };
}

async function untilState(page, predicate, seconds) {
  const end = Date.now() + seconds * 1000;
  let s;
  do {
    s = await h.command(page, { cmd: 'state' });
    if (predicate(s)) return s;
    await new Promise((r) => setTimeout(r, 50));
  } while (Date.now() < end);
  throw new Error(`state never held; last scene ${s.scene}`);
}

test('the page reaches the home screen in real time, portrait and at the device pixel ratio', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url);
  const started = await page.evaluate(() => performance.now());
  await h.waitForScene(page, 'MainHome', 30);
  const loadedIn = await page.evaluate(() => performance.now());
  const home = await h.command(page, { cmd: 'state' });
  console.log(`figure: page load to the program running ${Math.round(started)} ms, to MainHome ${Math.round(loadedIn)} ms`);
  // How long that takes is a figure of the machine (figures.js), not a pass or a fail.
  assert.equal(home.ok, true);
  const view = await page.evaluate(() => globalThis.roadhold.view());
  assert.deepEqual(view.screen, [405, 720]);
  assert.deepEqual(view.drawable, [810, 1440]);
  // The console has warnings and errors only, as the desktop's terminal; ?verbose has every line.
  assert.deepEqual(page.logs.filter((l) => l.startsWith('[info]')), []);
  await page.close();
  const verbose = await h.openGame(shared.browser, shared.site.url, { query: 'verbose' });
  await h.waitForScene(verbose, 'MainHome', 30);
  assert.ok(verbose.logs.some((l) => l.startsWith('[info]')), verbose.logs.join('\n'));
  await verbose.close();
});

test('a browser that cannot unpack a stream starts with the plain glyph atlas and draws its text', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { before: () => { delete window.DecompressionStream; } });
  await h.waitForScene(page, 'MainHome', 30);
  assert.equal(await page.evaluate(() => typeof DecompressionStream), 'undefined');
  const home = await h.command(page, { cmd: 'state' });
  assert.equal(home.ok, true);
  assert.deepEqual(page.logs.filter((l) => /glyph atlas|cannot start/.test(l)), []);
  await page.close();
});

test('a landscape screen letterboxes a portrait game', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { width: 1280, height: 720, scale: 1, touch: false });
  await untilState(page, (s) => s.scene === 'MainHome', 30);
  const box = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return [b.left, b.width, b.height];
  });
  assert.deepEqual(box, [Math.floor((1280 - 405) / 2), 405, 720]);
  const view = await page.evaluate(() => globalThis.roadhold.view());
  assert.deepEqual(view.screen, [405, 720]);
  await page.close();
});

test('a tap on Play where it shows starts the level and the sound; a second finger does not steer', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url);
  await untilState(page, (s) => s.scene === 'MainHome', 30);
  const play = await pagePoint(page, 'homePanel/bPlay');
  // A finger already down elsewhere drives the pointer; one landing on Play meanwhile is ignored.
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: 20, y: 300, id: 1 }]);
  await touch('touchStart', [{ x: 20, y: 300, id: 1 }, { x: play.x, y: play.y, id: 2 }]);
  await touch('touchEnd', [{ x: 20, y: 300, id: 1 }]);
  await touch('touchEnd', []);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await h.command(page, { cmd: 'state' })).scene, 'MainHome');
  await page.touchscreen.tap(play.x, play.y);
  const level = await untilState(page, (s) => /^Level_/.test(s.scene), 20);
  assert.equal(level.scene, 'Level_2');  // the first level plays on the second road
  // The game's sound goes through Web Audio, running once the page has been touched.
  await page.waitForFunction(async () => (await globalThis.roadhold.audioState()) === 'running', { timeout: 20000 });
  await page.close();
});

test('the mouse presses Play as a finger does', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { width: 540, height: 960, scale: 1, touch: false });
  await untilState(page, (s) => s.scene === 'MainHome', 30);
  const play = await pagePoint(page, 'homePanel/bPlay');
  await page.mouse.click(play.x, play.y);
  await untilState(page, (s) => /^Level_/.test(s.scene), 20);
  await page.close();
});

test('a level won through the driver, an upgrade bought, and both still there after a reload', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { query: 'driven' });
  await h.untilScene(page, 'MainHome', 30);
  assert.equal((await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonPlay' })).ok, true);
  await h.untilScene(page, 'Level_2', 5);
  const end = await h.command(page, { cmd: 'until', ui: 'UIInGameManager.endGamePanel', active: true, timeout: 400 });
  assert.equal(end.ok, true, JSON.stringify(end));
  const won = await h.command(page, { cmd: 'state' });
  assert.equal(won.store.key_game_result.win, true);
  assert.equal(won.store.key_game_result.level, 1);
  assert.equal(won.store.key_user_data.level, 2);

  await h.command(page, { cmd: 'press', button: 'UIEndGameManager.PressButtonHome' });
  await h.untilScene(page, 'MainHome', 30);
  const before = (await h.command(page, { cmd: 'state' })).store.key_user_data;
  await h.command(page, { cmd: 'press', button: 'UIHomeManager.PressButtonEquip' });
  const bought = await h.command(page, { cmd: 'press', button: 'UIEquipManager.PressButtonUpgrade' });
  assert.equal(bought.ok, true, JSON.stringify(bought));
  const after = (await h.command(page, { cmd: 'state' })).store.key_user_data;
  assert.equal(after.listGun[0].level, before.listGun[0].level + 1);
  assert.ok(after.gold < before.gold);
  // The transaction is the browser's to finish; the reload comes once it has.
  await page.waitForFunction(async () => (await globalThis.roadhold.storePending()) === 0);

  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction('globalThis.roadhold && globalThis.roadhold.ready');
  await h.untilScene(page, 'MainHome', 30);
  const reloaded = (await h.command(page, { cmd: 'state' })).store.key_user_data;
  assert.deepEqual(reloaded, after);
  await page.close();
});

test('telemetry connects to the dev server and cs_init_session arrives', { skip: !!skip }, async (t) => {
  const devserver = path.join(h.ROOT, 'tools', 'telemetry-devserver');
  if (!fs.existsSync(path.join(devserver, 'node_modules'))) {
    t.skip('the dev server has no node_modules (make node)');
    return;
  }
  const events = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'roadhold-web-')), 'events.jsonl');
  const server = spawn(process.execPath, [path.join(devserver, 'server.js'), '--port', '0', '--events', events]);
  try {
    const port = await new Promise((resolve, reject) => {
      server.stdout.once('data', (d) => resolve(JSON.parse(String(d).split('\n')[0]).port));
      server.once('exit', (code) => reject(new Error(`dev server exited ${code}`)));
    });
    const settings = JSON.stringify({ 'NetMonobehavior.uri': `http://127.0.0.1:${port}/publish/` });
    const page = await h.openGame(shared.browser, shared.site.url, { query: 'settings=' + encodeURIComponent(settings) });
    const lines = () => (fs.existsSync(events) ? fs.readFileSync(events, 'utf8').trim().split('\n').filter(Boolean).map(JSON.parse) : []);
    const end = Date.now() + 30000;
    while (Date.now() < end && !lines().some((l) => l.kind === 'event' && l.event === 'cs_init_session'))
      await new Promise((r) => setTimeout(r, 100));
    const seen = lines();
    assert.ok(seen.some((l) => l.kind === 'connect' && l.query.transport === 'websocket'), JSON.stringify(seen));
    assert.ok(seen.some((l) => l.kind === 'event' && l.event === 'cs_init_session'), JSON.stringify(seen));
    const s = await untilState(page, (st) => st.telemetry && st.telemetry.connected, 10);
    assert.equal(s.telemetry.connected, true);
    await page.close();
  } finally {
    server.kill('SIGTERM');
  }
});

function openWithTelemetryAt(uri) {
  const settings = JSON.stringify({ 'NetMonobehavior.uri': uri });
  return h.openGame(shared.browser, shared.site.url, { query: 'settings=' + encodeURIComponent(settings) });
}

// A scripted Engine.IO peer, for what the dev server will not do: it answers each connection's
// handshake as a server would, then runs `afterConnect(ws, n)` on connection n (from 1).
async function scriptedPeer(afterConnect, host = '127.0.0.1') {
  const { WebSocketServer } = require('ws');  // here, so a missing install skips instead of failing
  const wss = new WebSocketServer({ host, port: 0, path: '/publish/' });
  await new Promise((resolve) => wss.once('listening', resolve));
  const connections = [];
  wss.on('connection', (ws, req) => {
    const n = connections.length + 1;
    const conn = { query: Object.fromEntries(new URL(req.url, 'http://peer').searchParams), closed: false };
    connections.push(conn);
    ws.on('close', () => { conn.closed = true; });
    ws.on('message', (data) => {
      if (String(data) !== '40') return;
      ws.send(`40{"sid":"socket-${n}"}`);
      afterConnect(ws, n);
    });
    ws.send(`0{"sid":"engine-${n}","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}`);
  });
  return { wss, connections, port: wss.address().port };
}

test('a message above the size limit drops the connection and the link comes back with its session', { skip: !!skip }, async () => {
  const big = '42["sc_remote_config",{"pad":"' + 'x'.repeat(2 << 20) + '"}]';
  const peer = await scriptedPeer((ws, n) => { if (n === 1) ws.send(big); });
  try {
    const page = await openWithTelemetryAt(`http://127.0.0.1:${peer.port}/publish/`);
    const log = [];
    const end = Date.now() + 20000;
    while (Date.now() < end && peer.connections.length < 2) {
      log.push(...(await h.command(page, { cmd: 'state' })).log.map((l) => l.text));
      await new Promise((r) => setTimeout(r, 100));
    }
    log.push(...(await h.command(page, { cmd: 'state' })).log.map((l) => l.text));
    const [first, second] = peer.connections;
    assert.ok(second, `no second connection; log: ${JSON.stringify(log.filter((l) => l.includes('socket.io')))}`);
    assert.equal(first.closed, true);
    assert.ok(log.some((l) => l.includes('received message above 1048576 bytes')), JSON.stringify(log.filter((l) => l.includes('socket.io'))));
    // The game saw the first connection and names its socket in the next handshake.
    assert.equal(first.query.transport, 'websocket');
    assert.equal(second.query.session, 'socket-1');
    await page.close();
  } finally {
    peer.wss.close();
  }
});

test('the page connects to an IPv6 peer, and an address it cannot parse only fails the attempt', { skip: !!skip }, async () => {
  const peer = await scriptedPeer(() => {}, '::1');
  try {
    const page = await openWithTelemetryAt(`http://[::1]:${peer.port}/publish/`);
    await untilState(page, (s) => s.telemetry && s.telemetry.connected, 10);
    await page.close();
  } finally {
    peer.wss.close();
  }
  const page = await openWithTelemetryAt('http://bad|host:12244/publish/');
  // The telemetry client's line for a failed attempt.
  const log = [];
  await untilState(page, (s) => {
    log.push(...s.log.map((l) => l.text));
    return log.includes('OnError');
  }, 10);
  assert.deepEqual(page.logs.filter((l) => l.startsWith('page error')), []);
  await h.untilScene(page, 'MainHome', 30);
  await page.close();
});

test('the picture shows the home widgets where their rectangles are', { skip: !!skip }, async () => {
  const page = await h.openGame(shared.browser, shared.site.url, { query: 'driven', width: 540, height: 960, scale: 1, touch: false });
  await h.untilScene(page, 'MainHome', 30);
  await h.command(page, { cmd: 'wait', seconds: 1 });
  await new Promise((r) => setTimeout(r, 300));  // a drawn frame after the driver's
  const rect = async (w, fx, fy) => {
    const r = await page.evaluate((x) => globalThis.roadhold.rect(x), w);
    assert.ok(r, `${w} is not showing`);
    return [r[0] + r[2] * fx, r[1] + r[3] * fy];
  };
  await page.screenshot({ path: path.join(os.tmpdir(), 'roadhold_web_home.png') });  // kept for a look
  const [playEdge, below] = await pixels(page, [await rect('homePanel/bPlay', 0.06, 0.5), await rect('homePanel/bPlay', 0.5, -0.3)]);
  // The Play button's green, not white under its label, and the backdrop below it is not green.
  const near = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);
  assert.ok(near(playEdge, [0.2, 0.66, 0.28], 0.06), `play button reads ${playEdge}`);
  assert.ok(!near(below, [0.2, 0.66, 0.28], 0.15), `below the button reads ${below}`);
  await page.close();
});
