// The site's service worker: caches one build whole (self.BUILD, written by web/offline.mjs)
// and answers every request of the site from it, so a start after the first visit needs
// no network. A new build installs beside the old one and caches all of its files, each
// checked against its hash (a half-updated server fails the install, and the old version
// stays); it takes over only when the page asks, before its program starts, so a page
// never runs one build's code with another's files.
'use strict';
const CACHE = 'tarimbo-shapes-' + self.BUILD.version;
const PREFIX = 'tarimbo-shapes-';

// What the server sends, and the headers a cross-origin isolated page needs, whatever a
// host or a cache did to the rest (the body is stored decoded: no Content-Encoding).
const types = {
  html: 'text/html; charset=utf-8', js: 'text/javascript', css: 'text/css', json: 'application/json',
  wasm: 'application/wasm', png: 'image/png', ogg: 'audio/ogg', ttf: 'font/ttf', txt: 'text/plain; charset=utf-8',
  svg: 'image/svg+xml', webmanifest: 'application/manifest+json',
};
const isolated = (file, body) => new Response(body, {
  status: 200,
  headers: {
    'Content-Type': types[file.split('.').pop()] || 'application/octet-stream',
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
    'Cross-Origin-Resource-Policy': 'same-origin',
  },
});

const hex = (buf) => [...new Uint8Array(buf)].map((b) => b.toString(16).padStart(2, '0')).join('');

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const files = self.BUILD.files;
    let next = 0;
    const one = async () => {
      while (next < files.length) {
        const f = files[next++];
        const r = await fetch(new URL(f.path, self.registration.scope), { cache: 'no-store' });
        if (!r.ok) throw new Error(`${f.path}: HTTP ${r.status}`);
        const body = await r.arrayBuffer();
        if (hex(await crypto.subtle.digest('SHA-256', body)) !== f.sha256) throw new Error(`${f.path} is of another build`);
        await cache.put(new URL(f.path, self.registration.scope), isolated(f.path, body));
      }
    };
    try {
      await Promise.all(Array.from({ length: 6 }, one));
    } catch (e) {
      await caches.delete(CACHE);  // nothing half cached stays
      throw e;
    }
  })());
});

// The old versions go once this one is in charge.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  const scope = new URL(self.registration.scope);
  if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let rel = url.pathname.slice(scope.pathname.length);
  if (rel === '' || rel.endsWith('/')) rel += 'index.html';
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(new URL(rel, scope));
    return hit || fetch(event.request);
  })());
});
