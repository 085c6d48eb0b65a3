#!/usr/bin/env node
// Writes the service worker of a build: tools/web/page/sw.js with the build's name stamped in,
// a hash of the program's three files, so each build caches under a name of its own.
// Usage: node tools/web/stamp_worker.js TEMPLATE OUT_FOLDER (make web runs it after the link).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [template, out] = process.argv.slice(2);
if (!template || !out) {
  console.error('usage: stamp_worker.js TEMPLATE OUT_FOLDER');
  process.exit(2);
}
const hash = crypto.createHash('sha256');
for (const f of ['roadhold.js', 'roadhold.wasm', 'roadhold.data']) {
  hash.update(f + '\0');
  hash.update(fs.readFileSync(path.join(out, f)));
}
const build = hash.digest('hex').slice(0, 16);
const text = fs.readFileSync(template, 'utf8');
if (!text.includes('@BUILD@')) {
  console.error(`stamp_worker: no @BUILD@ in ${template}`);
  process.exit(1);
}
fs.writeFileSync(path.join(out, 'sw.js'), text.split('@BUILD@').join(build));
console.log(`service worker for build ${build}`);
