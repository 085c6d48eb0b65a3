#!/usr/bin/env node
// A small static server for the browser build: serves a folder (build/web) on 127.0.0.1 and
// prints the address. Usage: node tools/web/serve.js [FOLDER] [--port N] (0: any free port).
// Files go out brotli- or gzip-compressed when the browser takes it (each packed once per version
// of the file), with an ETag so a repeat visit costs a 304, and the wasm as application/wasm so it
// compiles while it streams.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};
// Worth packing: text and the program; pictures are packed already.
const PACKED = new Set(['.html', '.js', '.wasm', '.data', '.json', '.webmanifest', '.svg']);

// The build's files keep their names from build to build, so every one is asked again each visit
// (a 304 when unchanged); the service worker holds the copy that runs offline. Icons change rarely.
function cacheControl(ext) {
  return ext === '.png' ? 'public, max-age=86400' : 'no-cache';
}

// Which packing the request accepts, best first: brotli, then gzip, else none.
function encodingFor(req, ext) {
  if (!PACKED.has(ext)) return null;
  const taken = new Set();
  for (const part of String(req.headers['accept-encoding'] || '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && Number(q.slice(2)) === 0)) taken.add(name);
  }
  const takes = (name) => taken.has(name) || taken.has('*');
  if (takes('br')) return 'br';
  if (takes('gzip')) return 'gzip';
  return null;
}

// Packed bodies by file, version and encoding; brotli at quality 9 packs the wasm in well under a
// second and within a few percent of the slowest setting.
const packedCache = new Map();
function packed(file, st, encoding) {
  const key = `${file}\0${st.size}\0${st.mtimeMs}\0${encoding}`;
  if (!packedCache.has(key)) {
    const job = fs.promises.readFile(file).then((bytes) => new Promise((resolve, reject) => {
      const done = (err, out) => (err ? reject(err) : resolve(out));
      if (encoding === 'br') {
        zlib.brotliCompress(bytes, {
          params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 9, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
        }, done);
      } else {
        zlib.gzip(bytes, { level: 9 }, done);
      }
    }));
    job.catch(() => packedCache.delete(key));
    packedCache.set(key, job);
  }
  return packedCache.get(key);
}

function serve(root, port, host = '127.0.0.1') {
  root = path.resolve(root);
  const server = http.createServer((req, res) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad request');
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.resolve(root, '.' + pathname);
    // Nothing outside the folder, whatever the path says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      const ext = path.extname(file);
      const encoding = encodingFor(req, ext);
      const etag = `"${st.size.toString(36)}-${Math.floor(st.mtimeMs).toString(36)}${encoding ? '-' + encoding : ''}"`;
      const headers = {
        'Content-Type': TYPES[ext] || 'application/octet-stream',
        'Cache-Control': cacheControl(ext),
        ETag: etag,
        Vary: 'Accept-Encoding',
        'X-Content-Type-Options': 'nosniff',
      };
      // The worker may take charge of the whole site, which it does from its own folder.
      if (path.basename(file) === 'sw.js') headers['Service-Worker-Allowed'] = '/';
      const tags = String(req.headers['if-none-match'] || '').split(',').map((t) => t.trim());
      if (tags.includes(etag) || tags.includes('*')) {
        res.writeHead(304, headers).end();
        return;
      }
      if (!encoding) {
        res.writeHead(200, { ...headers, 'Content-Length': st.size });
        if (req.method === 'HEAD') return res.end();
        fs.createReadStream(file).pipe(res);
        return;
      }
      packed(file, st, encoding).then((body) => {
        res.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': body.length });
        res.end(req.method === 'HEAD' ? undefined : body);
      }, () => {
        res.writeHead(500, { 'Content-Type': 'text/plain' }).end('cannot read the file');
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  let folder = path.join(__dirname, '..', '..', 'build', 'web');
  let port = 8080;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else folder = args[i];
  }
  if (!fs.existsSync(path.join(folder, 'index.html'))) {
    console.error(`serve: no index.html in ${folder} (build it with make web)`);
    process.exit(2);
  }
  serve(folder, port).then((server) => {
    console.log(`Roadhold at http://127.0.0.1:${server.address().port}/`);
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
