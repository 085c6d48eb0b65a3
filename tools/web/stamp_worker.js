#!/usr/bin/env node
// Finishes a build's folder: packs the glyph atlas as glyphs.bin.gz (which the page unpacks) and
// writes the service worker, tools/web/page/sw.js with the build's name stamped in, a hash of the
// program's files, so each build caches under a name of its own.
// Usage: node tools/web/stamp_worker.js TEMPLATE OUT_FOLDER [ATLAS] (make web runs it after the
// link; without ATLAS the folder keeps the packed atlas it has).
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [template, out, atlas] = process.argv.slice(2);
if (!template || !out) {
  console.error('usage: stamp_worker.js TEMPLATE OUT_FOLDER [ATLAS]');
  process.exit(2);
}
if (atlas) {
  // Rewritten only when it changes, so the server's tag for it holds from build to build.
  const packed = zlib.gzipSync(fs.readFileSync(atlas), { level: 9 });
  const packedFile = path.join(out, 'glyphs.bin.gz');
  if (!fs.existsSync(packedFile) || !fs.readFileSync(packedFile).equals(packed)) fs.writeFileSync(packedFile, packed);
  // Plain too, for a browser that cannot unpack a stream; fetched only by such a browser.
  const plain = fs.readFileSync(atlas);
  const plainFile = path.join(out, 'glyphs.bin');
  if (!fs.existsSync(plainFile) || !fs.readFileSync(plainFile).equals(plain)) fs.writeFileSync(plainFile, plain);
}
const hash = crypto.createHash('sha256');
for (const f of ['roadhold.js', 'roadhold.wasm', 'roadhold.data', 'glyphs.bin.gz']) {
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
