// The browser build as an app that is kept: the child's recordings through the browser's
// microphone (Chromium's fake one, reading the first page's narration), kept in the
// browser's storage across a reload and a killed browser, the app started with no
// network after one visit, a refused microphone, Chromium's installability check, and a
// new build taking over whole.
//   node --test tests/web/app.test.mjs   (after bash tools/web.sh build)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { App, devices, launch, serve, site, top } from './browser.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The record book from the menu; its panel on a phone (the buttons sit in the margin
// left of the content area, halfway to the screen's edge).
const RECORD_BOOK = [440, 190], RECORD = [-24, 215], STOP = [-24, 245], PLAY = [-24, 275];

let server, work, wav, profile;
before(async () => {
  server = await serve();
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-app-'));
  wav = path.join(work, 'reading.wav');
  execFileSync('oggdec', ['-Q', '-o', wav, path.join(top, 'assets/media/page1voice.ogg')]);
  profile = path.join(work, 'profile');
});
after(() => {
  server?.stop();
  fs.rmSync(work, { recursive: true, force: true });
});

const microphone = (extra = ['--use-fake-ui-for-media-stream']) =>
  ['--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${wav}`, ...extra];

// The record book's first page, open and taking touches.
const recordPage = async (browser, url = server.url) => {
  const app = await App.open(browser, url, devices.phone);
  await app.scene('mainMenu');
  await app.waitForLine('[page] assets ready');
  await app.tap(RECORD_BOOK);
  await app.scene('recordPageOne');
  await sleep(300);
  return app;
};
const isRecord = (op) => (e) => e.ev === 'record' && e.op === op;
const warns = (app, from = 0) => app.events.slice(from).filter((e) => e.ev === 'warn').map((e) => e.msg);
// The data folder as the program sees it: name -> size.
const dataFolder = (app) => app.page.evaluate(() => Object.fromEntries(
  Module.FS.readdir('/data').filter((n) => n[0] !== '.').map((n) => [n, Module.FS.stat('/data/' + n).size])));
// Every write so far in the browser's storage.
const settled = async (app) => {
  const end = Date.now() + 10000;
  while ((await app.page.evaluate(() => Keep.state().busy)) && Date.now() < end) await sleep(50);
};
const recordFor = async (app, ms) => {
  const from = app.events.length;
  await app.tap(RECORD);
  await app.waitFor(isRecord('start'), { from, what: 'the recording starting' });
  await sleep(ms);
  await app.tap(STOP);
  const stop = await app.waitFor(isRecord('stop'), { from, what: 'the recording stopping' });
  await settled(app);
  return stop.index;
};
// Play touched: the recording plays on channel 1 and its words light up in order.
const playsWithWords = async (app, recording) => {
  await sleep(1200);  // the controls settle after a swap
  const from = app.events.length;
  await app.tap(PLAY);
  const play = await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1, { from, what: 'the playback' });
  assert.equal(play.event.file, recording);
  await app.waitFor((e) => e.ev === 'highlight' && e.index === 3, { from, ms: 15000, what: 'the third word lit' });
  const words = app.events.slice(from).filter((e) => e.ev === 'highlight' && e.color === 'red').map((e) => e.index);
  assert.deepEqual(words, words.map((_, i) => i + 1), 'one word after another');
  return play.event.t;
};

test('the microphone records a page, which plays back with its words lit; the data folder is in storage after', async () => {
  const browser = await launch({ profile, args: microphone() });
  try {
    const app = await recordPage(browser);
    await recordFor(app, 6000);
    const files = await dataFolder(app);
    // 22050 Hz, mono, 16-bit: about 6 s of it (in AIFF: the platform is named as the desktop's).
    const bytes = files['recordPageOne.aif'];
    assert.ok(bytes > 4 * 22050 * 2 && bytes < 8 * 22050 * 2, `the recording has ${bytes} bytes`);
    assert.ok(!Object.keys(files).some((n) => n.endsWith('.part')), 'no unfinished file left');
    await playsWithWords(app, 'recordPageOne.aif');
    assert.deepEqual(warns(app), []);
    // What is in IndexedDB, read past the program: the recording, whole.
    const stored = await app.page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('/data');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/recordPageOne.aif');
        get.onsuccess = () => resolve(get.result?.contents?.length ?? -1);
      };
    }));
    assert.equal(stored, bytes);
    await app.close();
  } finally {
    await browser.close();
  }
});

test('reloaded, the recording and its word times are there and play at once', async () => {
  const browser = await launch({ profile, args: microphone() });
  try {
    const app = await recordPage(browser);
    const files = await dataFolder(app);
    assert.ok(files['recordPageOne.aif'] > 0 && files['recordPageOne.json'] > 0, JSON.stringify(files));
    await playsWithWords(app, 'recordPageOne.aif');
    assert.deepEqual(warns(app), []);
    await app.close();
  } finally {
    await browser.close();
  }
});

test('the browser killed mid-recording leaves the previous recording whole', async () => {
  let before;
  {
    const browser = await launch({ profile, args: microphone() });
    const app = await recordPage(browser);
    before = (await dataFolder(app))['recordPageOne.aif'];
    const from = app.events.length;
    await app.tap(RECORD);
    await app.waitFor(isRecord('start'), { from });
    await sleep(3000);
    browser.process().kill('SIGKILL');
    await new Promise((r) => browser.process().exitCode !== null ? r() : browser.process().once('exit', r));
  }
  const browser = await launch({ profile, args: microphone() });
  try {
    const app = await recordPage(browser);
    const files = await dataFolder(app);
    assert.equal(files['recordPageOne.aif'], before, 'the previous recording, as it was');
    assert.ok(!Object.keys(files).some((n) => n.endsWith('.part')), 'what the cut recording left is gone');
    await playsWithWords(app, 'recordPageOne.aif');
    await app.close();
  } finally {
    await browser.close();
  }
});

test('refused the microphone, the record button warns and stays at rest; the book still reads', async () => {
  const browser = await launch({ args: microphone(['--deny-permission-prompts']) });
  try {
    const app = await recordPage(browser);
    const from = app.events.length;
    await app.tap(RECORD);
    await app.waitFor((e) => e.ev === 'warn' && e.msg === 'cannot open the microphone: permission refused',
                      { from, what: 'the refusal warned' });
    await sleep(1500);
    assert.deepEqual(await dataFolder(app), { 'preferences.json': (await dataFolder(app))['preferences.json'] }, 'nothing recorded');
    // At rest and unlocked: back to the menu, and the book reads its first page aloud.
    await app.page.goBack();
    await app.scene('mainMenu', 'show-did', from);
    await sleep(500);
    await app.tap([370, 190]);
    await app.scene('firstPage1', 'show-did', from);
    await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1 && e.file === 'media/page1voice.ogg',
                      { from, what: 'the narration' });
    await app.close();
  } finally {
    await browser.close();
  }
});

test('after one visit the app starts with no network, every file there; it passes the installability check', async () => {
  const own = await serve();  // its own origin: a fresh service worker, and a server to stop
  const browser = await launch();
  try {
    const first = await App.open(browser, own.url, devices.tablet);
    await first.waitForLine('[page] offline copy ready', 60000);
    const { installabilityErrors } = await first.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.map((e) => e.errorId), []);
    await first.close();
    own.stop();

    const app = await App.open(browser, 'about:blank', devices.tablet, '');
    await app.cdp.send('Network.enable');
    await app.cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await app.page.goto(`${own.url}?trace=1`);
    await app.scene('mainMenu');
    await app.waitForLine('[page] assets ready');
    assert.deepEqual(app.console.filter((l) => l.startsWith('[page] assets/')), [], 'every file came from the cache');
    assert.ok(await app.page.evaluate(() => crossOriginIsolated), 'still cross-origin isolated');
    await app.tap([370, 190]);
    await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1, { what: 'the narration, offline' });
    assert.deepEqual(warns(app), [], 'no stand-in');
    await app.close();
  } finally {
    await browser.close();
  }
});

// A copy of the site becomes the next build: changed code (the program's script), changed
// assets (one the menu needs, one fetched last), their list and the worker's list of files.
const CODE = 'tarimbo-shapes.js', FIRST = 'assets/data/settings.json', LAST = 'assets/shopkeeper.json';
const nextBuild = (dir) => {
  fs.appendFileSync(path.join(dir, CODE), '\nvar nextBuild = true;\n');
  for (const f of [FIRST, LAST]) fs.appendFileSync(path.join(dir, f), '\n');
  const list = JSON.parse(fs.readFileSync(path.join(dir, 'assets.json'), 'utf8'));
  for (const f of [...list.first, ...list.rest]) f.size = fs.statSync(path.join(dir, 'assets', f.path)).size;
  fs.writeFileSync(path.join(dir, 'assets.json'), JSON.stringify(list));
  execFileSync(process.execPath, [path.join(top, 'web/offline.mjs'), path.join(top, 'web/service_worker.js'), dir]);
};
// Which build a page runs and is answered with: its program's code, what the program was
// given, and what the page's requests get now. `texts`: file -> { A, B } (their contents).
const builds = (app, texts) => app.page.evaluate(async ([FIRST, LAST, CODE, texts]) => {
  const of = (f, text) => Object.keys(texts[f]).find((b) => texts[f][b] === text) ?? 'neither';
  const fetched = async (f) => of(f, await (await fetch(f)).text());
  const given = (f) => of(f, Module.FS.readFile('/' + f, { encoding: 'utf8' }));
  return {
    code: typeof nextBuild === 'undefined' ? 'A' : 'B',
    given: [given(FIRST), given(LAST)],
    fetched: [await fetched(CODE), await fetched(FIRST), await fetched(LAST)],
  };
}, [FIRST, LAST, CODE, texts]);
const worker = (app) => app.page.evaluate(async () => {
  const reg = await navigator.serviceWorker.getRegistration();
  // The builds' caches (the worker keeps one more of its own).
  return { waiting: !!reg?.waiting, installing: !!reg?.installing, caches: (await caches.keys()).filter((n) => n.startsWith('tarimbo-shapes-')) };
});
// Chromium defers a registration's update check until a minute after its last one.
const CHECK_MS = 100000;
const until = async (what, ms, ok) => {
  const end = Date.now() + ms;
  while (!(await ok())) {
    if (Date.now() > end) throw new Error(`no ${what} in ${ms} ms`);
    await sleep(100);
  }
};

test('a new build takes over whole at the next start; a page open on the old one keeps its own files', async () => {
  const copy = path.join(work, 'site');
  fs.cpSync(site, copy, { recursive: true });
  const own = await serve(copy);
  const browser = await launch();
  const text = (dir) => Object.fromEntries([CODE, FIRST, LAST].map((f) => [f, fs.readFileSync(path.join(dir, f), 'utf8')]));
  try {
    const old = await App.open(browser, own.url, devices.phone);
    await old.waitForLine('[page] offline copy ready', 60000);
    await old.waitForLine('[page] assets ready');
    const a = text(copy);
    const first = await worker(old);
    assert.equal(first.caches.length, 1);

    // Half updated: the new worker finds a file of the old build and is dropped; the old stays.
    nextBuild(copy);
    const b = text(copy);
    fs.writeFileSync(path.join(copy, LAST), a[LAST]);
    await old.page.evaluate(() => Offline.check());
    await old.waitForLine('[page] a version could not be cached; the one before stays', CHECK_MS);
    await until('the reason', 5000, async () => old.console.includes(`[page] the new version could not be cached: ${LAST} is of another build`));
    assert.deepEqual(await worker(old), { waiting: false, installing: false, caches: first.caches });

    // Whole: the new build is cached beside the old one and waits; the open page is not touched.
    fs.writeFileSync(path.join(copy, LAST), b[LAST]);
    await old.page.evaluate(() => Offline.check());
    await old.waitForLine('[page] a new version is ready for the next start', CHECK_MS);
    const texts = Object.fromEntries([CODE, FIRST, LAST].map((f) => [f, { A: a[f], B: b[f] }]));
    const all = (app) => builds(app, texts);
    const onA = { code: 'A', given: ['A', 'A'], fetched: ['A', 'A', 'A'] };
    const onB = { code: 'B', given: ['B', 'B'], fetched: ['B', 'B', 'B'] };
    assert.deepEqual(await all(old), onA);

    // The next start takes the new build, whole, while the old page is still open.
    const next = await App.open(browser, own.url, devices.phone);
    await next.waitForLine('[page] taking the new version');
    await next.scene('mainMenu');
    await next.waitForLine('[page] assets ready');
    assert.deepEqual(await all(next), onB);
    const both = await worker(next);
    assert.equal(both.caches.length, 2, 'the old build stays cached while a page runs it');

    // The old page is answered from its own build still, and goes on working.
    assert.deepEqual(await all(old), onA);
    await old.page.bringToFront();
    const from = old.events.length;
    await old.tap([370, 190]);
    await old.scene('firstPage1', 'show-did', from);
    assert.deepEqual(old.console.filter((l) => l.startsWith('page error')), []);
    await old.close();
    await next.close();

    // Once no page runs the old build its cache goes.
    await sleep(10500);
    const last = await App.open(browser, own.url, devices.phone);
    await last.scene('mainMenu');
    await last.waitForLine('[page] assets ready');
    assert.deepEqual(await all(last), onB);
    await until('old cache deleted', 10000, async () => (await worker(last)).caches.length === 1);
    assert.ok(!(await worker(last)).caches.includes(first.caches[0]));
    await last.close();
  } finally {
    await browser.close();
    own.stop();
  }
});
