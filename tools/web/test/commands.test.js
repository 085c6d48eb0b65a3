// The README's browser commands as a person runs them after `make web`: the phone contact sheet
// and the phone figures. Each runs the real script and checks what it promises to leave or print.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');
const h = require('../harness.js');

const skip = h.skipReason();
if (skip) console.log(`command tests SKIPPED: ${skip}`);

function run(script, args) {
  const r = spawnSync(process.execPath, [path.join(h.ROOT, 'tools', 'web', script), ...args],
    { cwd: h.ROOT, encoding: 'utf8', timeout: 240000 });
  assert.equal(r.status, 0, `${script} ${args.join(' ')}: ${r.stderr || r.error}`);
  return r.stdout;
}

test('node tools/web/shots.js writes the phone contact sheet and every screen beside it', { skip: !!skip }, () => {
  const sheet = path.join(h.ROOT, 'build', 'shots', 'phone-contact-sheet.png');
  const started = Date.now();
  run('shots.js', []);
  assert.ok(fs.statSync(sheet).mtimeMs >= started - 1000, 'the sheet was not written anew');
  for (const screen of ['home', 'gun-shop', 'settings', 'battle', 'victory', 'sideways']) {
    assert.ok(fs.existsSync(path.join(h.ROOT, 'build', 'shots', 'phone', '390x844', `${screen}.png`)), screen);
  }
});

test('node tools/web/figures.js prints the figures, and with --phone the phone figures', { skip: !!skip }, () => {
  const plain = run('figures.js', []);
  for (const line of [/^download: /m, /^page's own work per frame: /m, /^heap: /m]) assert.match(plain, line);
  const out = run('figures.js', ['--phone']);
  for (const line of [/^download: \d+ bytes raw, \d+ bytes gzip$/m, /^first visit to MainHome .*: \d+ ms$/m,
    /^repeat visit to MainHome .*: \d+ ms$/m, /^page's own work per frame: p50 .* p95 /m, /^heap: /m,
    /^ticks in wasm /m]) {
    assert.match(out, line);
  }
});
