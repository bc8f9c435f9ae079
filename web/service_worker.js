// The site's service worker: caches one build whole (self.BUILD, written by web/offline.mjs)
// and answers every request of the site from it, so a start after the first visit needs
// no network. A new build installs beside the old one and caches all of its files, each
// checked against its hash (a half-updated server fails the install, and the old version
// stays); it takes over when a page starting asks, before its program runs, or when no
// page of the old one is open. A page is answered from the build it started with for as
// long as it is open, even after a newer one took over, so no page ever runs one build's
// code with another's files; a build's cache goes once no open page uses it.
'use strict';
const PREFIX = 'tarimbo-shapes-';
const VERSION = self.BUILD.version;
// A build's cache is named PREFIX + its install's number + '-' + VERSION: the numbers
// grow, so a worker tells the caches of older builds (to delete once unused) from those of
// newer ones still installing or waiting (to leave alone). A name of an older scheme,
// PREFIX + VERSION, counts as number 0.
const parse = (name) => {
  const m = /^tarimbo-shapes-(?:(\d+)-)?([0-9a-f]+)$/.exec(name);
  return m && { number: Number(m[1] || 0), version: m[2] };
};
// Which build each open page (and each of its workers) started with: an entry per page in
// a cache of its own (its name is none of a build's), so the next version's worker finds
// them, and two workers that run at once, each writing its own pages, lose none.
const PAGES = 'tarimbo-shapes.pages';
const pageKey = (id) => new URL('.pages/' + encodeURIComponent(id), self.registration.scope).href;
// A page's entry is kept this long before it must be an open client (a page whose answer
// is still on its way is not a client yet).
const PAGE_GRACE_MS = 10000;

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

// The builds' caches there are: [{ name, number, version }], oldest first.
const builds = async () => (await caches.keys()).map((name) => ({ name, ...parse(name) }))
  .filter((b) => b.version).sort((a, b) => a.number - b.number);
// This build's cache: the newest of its version (a worker restarted finds it again).
let own = null;
const ownCache = async () => {
  if (!own) own = (await builds()).filter((b) => b.version === VERSION).pop() || null;
  return own;
};

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const number = Math.max(Date.now(), ...(await builds()).map((b) => b.number + 1));
    const name = `${PREFIX}${number}-${VERSION}`;
    const cache = await caches.open(name);
    const files = self.BUILD.files;
    let next = 0, failed = false;
    const one = async () => {
      while (next < files.length && !failed) {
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
      failed = true;
      await caches.delete(name);  // nothing half cached stays
      for (const c of await self.clients.matchAll({ includeUncontrolled: true })) c.postMessage({ notCached: e.message });
      throw e;
    }
    own = { name, number, version: VERSION };
  })());
});

// The pages' builds: client id -> { version, at }, as far as this worker has read or written
// them. A page's entry is stored before its answer leaves, so whichever worker gets the
// page's next request finds it.
const pages = new Map();
const recordPage = async (id, entry) => {
  pages.set(id, entry);
  await (await caches.open(PAGES)).put(pageKey(id), new Response(JSON.stringify(entry), {
    headers: { 'Content-Type': 'application/json' },
  }));
};
const readEntry = async (r) => {
  try {
    return r ? await r.json() : null;
  } catch {
    return null;  // unreadable: the page is taken for this build's
  }
};
const pageBuild = async (id) => {
  if (!id) return undefined;
  if (!pages.has(id)) {
    const p = await readEntry(await caches.match(pageKey(id), { cacheName: PAGES }));
    if (p) pages.set(id, p);
  }
  return pages.get(id)?.version;
};
// Every page's entry stored, read anew.
const storedPages = async () => {
  const cache = await caches.open(PAGES);
  const all = new Map();
  for (const req of await cache.keys()) {
    const id = decodeURIComponent(new URL(req.url).pathname.split('/.pages/')[1] || '');
    const p = id && await readEntry(await cache.match(req));
    if (p) all.set(id, p);
  }
  return all;
};
// Drops the entries of pages gone, then the caches of older builds no open page uses.
const tidy = async () => {
  const open = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' })).map((c) => c.id));
  const now = Date.now();
  const all = await storedPages();
  const cache = await caches.open(PAGES);
  for (const [id, p] of all) {
    if (open.has(id) || now - p.at <= PAGE_GRACE_MS) continue;
    all.delete(id);
    pages.delete(id);
    await cache.delete(pageKey(id));
  }
  const mine = await ownCache();
  if (!mine) return;
  const used = new Set([...all.values()].map((p) => p.version));
  for (const b of await builds())
    if (b.number < mine.number && !used.has(b.version)) await caches.delete(b.name);
};

// Pages open before there was any worker came from the server, which had this build (its
// files just passed their hashes): they are this build's, and it takes them on, so what
// they ask for later comes from it too. Pages of an older build keep theirs.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const all = await storedPages();
    for (const c of await self.clients.matchAll({ includeUncontrolled: true, type: 'all' }))
      if (!all.has(c.id)) await recordPage(c.id, { version: VERSION, at: Date.now() });
    await tidy();
    await self.clients.claim();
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
    // A page starts on this build; a page's worker, and whatever either asks for, on the page's.
    const version = event.request.mode === 'navigate' ? VERSION : (await pageBuild(event.clientId)) ?? VERSION;
    if (event.resultingClientId) {
      await recordPage(event.resultingClientId, { version, at: Date.now() });
      if (event.request.mode === 'navigate') event.waitUntil(tidy());
    }
    const cache = version === VERSION ? await ownCache() : (await builds()).filter((b) => b.version === version).pop();
    const hit = cache && await caches.match(new URL(rel, scope).href, { cacheName: cache.name });
    return hit || fetch(event.request);
  })());
});
