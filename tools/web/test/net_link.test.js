// The browser's Socket.IO link against a scripted Engine.IO peer: what the dev server will not do
// (a message above the size limit), and the reconnection that follows, all on the page's timers.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { WebSocketServer } = require('ws');
const h = require('../harness.js');

const skip = h.skipReason();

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

// Answers each connection's handshake as a server would; `afterConnect(ws, n)` runs once the
// link's namespace connect has been answered on connection n (from 1).
async function scriptedPeer(afterConnect) {
  const wss = new WebSocketServer({ host: '127.0.0.1', port: 0, path: '/publish/' });
  await new Promise((resolve) => wss.once('listening', resolve));
  const connections = [];
  wss.on('connection', (ws, req) => {
    const n = connections.length + 1;
    const conn = { query: Object.fromEntries(new URL(req.url, 'http://peer').searchParams), received: [], closed: false };
    connections.push(conn);
    ws.on('close', () => { conn.closed = true; });
    ws.on('message', (data) => {
      const frame = String(data);
      conn.received.push(frame);
      if (frame === '2') return;
      if (frame === '40') {
        ws.send(`40{"sid":"socket-${n}"}`);
        afterConnect(ws, n);
      }
    });
    ws.send(`0{"sid":"engine-${n}","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}`);
  });
  return { wss, connections, port: wss.address().port };
}

test('a message above the size limit drops the connection and the link comes back with its session', { skip: !!skip }, async () => {
  const big = '42["sc_remote_config",{"pad":"' + 'x'.repeat(2 << 20) + '"}]';
  const peer = await scriptedPeer((ws, n) => { if (n === 1) ws.send(big); });
  try {
    const settings = JSON.stringify({ 'NetMonobehavior.uri': `http://127.0.0.1:${peer.port}/publish/` });
    const page = await h.openGame(browser, site.url, { query: 'settings=' + encodeURIComponent(settings) });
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
