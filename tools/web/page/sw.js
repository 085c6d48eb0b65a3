// The installed game offline. Every file of one build goes into one cache named after that build
// (a hash of roadhold.js, .wasm, .data and the packed glyph atlas, stamped in when the build is made), and the page is
// only ever answered from the cache of the worker's own build, so new script never meets old wasm.
// A new build's worker fills its cache whole before it takes over, then drops the older caches.
'use strict';
const BUILD = '@BUILD@';
const CACHE = 'roadhold-' + BUILD;
const FILES = ['./', 'index.html', 'roadhold.js', 'roadhold.wasm', 'roadhold.data', 'glyphs.bin.gz', 'manifest.webmanifest',
  'icons/icon-192.png', 'icons/icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the HTTP cache: the files must be this build's, not a copy left from the last one.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    // The page asks for its files only while it starts, before it registers this worker, so a
    // running game never mixes builds; the next visit starts whole from the new cache.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith('roadhold-') && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's options ride on its address (?seed=, ?settings=); the files are the same.
    const hit = await cache.match(request, { ignoreSearch: true }) ||
      (request.mode === 'navigate' ? await cache.match('index.html') : undefined);
    if (hit) return hit;
    return fetch(request);
  })());
});
