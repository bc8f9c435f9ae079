// The browser build's services in headless Chromium: usage statistics (off unless a
// collector is configured; then sent by the browser's own HTTP from a worker, and kept in
// IndexedDB while the collector is down or refusing), the screen kept awake while the app
// is in use, and a store that is full or refused.
//   node --test tests/web/services.test.mjs   (after bash tools/web.sh build)
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { App, devices, launch, serve, site, top } from './browser.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const until = async (what, ok, ms = 30000) => {
  const end = Date.now() + ms;
  while (!(await ok())) {
    if (Date.now() > end) throw new Error(`not ${what} in ${ms} ms`);
    await sleep(100);
  }
};
const PLAY_BOOK = [370, 190], RECORD_BOOK = [440, 190];
// The record page's panel on a phone (left of the content area).
const RECORD = [-24, 215], STOP = [-24, 245], PLAY = [-24, 275];
// The settings' request timeout (engine/services/analytics.h).
const REQUEST_TIMEOUT_MS = 10000;

let work;
before(() => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-services-'));
});
after(() => fs.rmSync(work, { recursive: true, force: true }));

// A collector of our own on 127.0.0.1 over TLS (the app sends over https only; the browser
// is told to take its certificate). It answers as `mode` says: 'ok', 'refuse' (503),
// 'silent' (takes the request, never answers) or 'no-cors' (answers without allowing the
// page's origin, as a collector not set up for browsers does); `down()` stops listening.
class Collector {
  static async start(mode) {
    const c = new Collector();
    const pem = path.join(work, 'collector');
    if (!fs.existsSync(`${pem}.crt`))
      execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes',
                               '-days', '2', '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1',
                               '-keyout', `${pem}.key`, '-out', `${pem}.crt`], { stdio: 'ignore' });
    c.mode = mode;
    c.seen = 0;  // requests of any kind, the browser's preflights too
    c.posts = [];
    c.held = [];
    c.server = https.createServer({ key: fs.readFileSync(`${pem}.key`), cert: fs.readFileSync(`${pem}.crt`) },
                                  (req, res) => c.answer(req, res));
    await c.up();
    c.url = `https://127.0.0.1:${c.port}/matomo.php`;
    return c;
  }
  up() {
    return new Promise((r) => this.server.listen(this.port ?? 0, '127.0.0.1', () => {
      this.port = this.server.address().port;
      r();
    }));
  }
  down() {
    this.server.closeAllConnections();
    return new Promise((r) => this.server.close(r));
  }
  setMode(mode) {
    this.mode = mode;
    for (const res of this.held.splice(0)) res.destroy();
  }
  answer(req, res) {
    this.seen++;
    const cors = this.mode === 'no-cors' ? {} : {
      'Access-Control-Allow-Origin': req.headers.origin ?? '*', 'Access-Control-Allow-Methods': 'POST',
      'Access-Control-Allow-Headers': 'Content-Type',
    };
    if (req.method === 'OPTIONS') return res.writeHead(204, cors).end();
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      this.posts.push({ method: req.method, path: req.url, type: req.headers['content-type'], cookie: req.headers.cookie,
                        body, mode: this.mode });
      if (this.mode === 'silent') return this.held.push(res);
      res.writeHead(this.mode === 'refuse' ? 503 : 200, cors).end();
    });
  }
  // The tracking requests of the posts answered 2xx, each as its list of [name, value]. A
  // resend (a page closed before it saw the answer) carries the item's own id again: counted once.
  delivered() {
    const ids = new Set();
    return this.posts.filter((p) => p.mode === 'ok')
      .flatMap((p) => JSON.parse(p.body).requests.map((q) => [...new URLSearchParams(q.slice(1))]))
      .filter((params) => {
        const id = params.find(([k]) => k === 'rand')?.[1];
        return !ids.has(id) && ids.add(id);
      });
  }
  stop() {
    this.setMode('ok');
    return this.down();
  }
}

// What a tracking request stands for, as the trace says it: the screen, or the event's texts.
const what = (params) => {
  const p = Object.fromEntries(params);
  return p.action_name ?? `${p.e_c}/${p.e_a}/${p.e_n}`;
};
const traced = (app) => app.events.filter((e) => e.ev === 'analytics').map((e) => e.screen ?? `${e.category}/${e.action}/${e.label}`);
const warns = (app, from = 0) => app.events.slice(from).filter((e) => e.ev === 'warn').map((e) => e.msg);

// A copy of the site whose settings name the collector, with its service worker's list
// made again for it (as a build of those settings would have).
const siteFor = (collector) => {
  const dir = fs.mkdtempSync(path.join(work, 'site-'));
  fs.cpSync(site, dir, { recursive: true });
  const file = path.join(dir, 'assets/data/settings.json');
  fs.writeFileSync(file, JSON.stringify({ ...JSON.parse(fs.readFileSync(file, 'utf8')), analyticsUrl: collector.url }));
  execFileSync(process.execPath, [path.join(top, 'web/offline.mjs'), path.join(top, 'web/service_worker.js'), dir], { stdio: 'ignore' });
  return dir;
};

// Every write so far in the browser's storage (or given up on).
const settled = async (app) => {
  await sleep(200);
  await until('settled', () => app.page.evaluate(() => !Keep.state().busy), 10000).catch(() => {});
};
// A file of the data folder as IndexedDB holds it, read past the program (null: not there).
const stored = (app, name) => app.page.evaluate((key) => new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(key);
    get.onsuccess = () => resolve(get.result?.contents ? new TextDecoder().decode(get.result.contents) : null);
  };
}), `/data/${name}`);
const storedQueue = async (app) => ((await stored(app, 'analytics-queue.jsonl')) ?? '').split('\n').filter(Boolean)
  .map((l) => JSON.parse(l).screen);

// The menu up with every file in, then the book's first page open and reading aloud.
const openBook = async (app) => {
  await app.scene('mainMenu');
  await app.waitForLine('[page] assets ready');
  const from = app.events.length;
  await app.tap(PLAY_BOOK);
  await app.scene('firstPage1', 'show-did', from);
  await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1 && e.file === 'media/page1voice.ogg',
                    { from, what: 'the narration' });
};

// The wake lock's two real minutes run beside the rest, which run one after another.
describe('services', { concurrency: 2 }, () => {
describe('usage statistics and the store', { concurrency: false }, () => {
describe('usage statistics', () => {
  // Each test its own browser, so one's pages never hide another's.
  const inBrowser = async (run, args = []) => {
    const browser = await launch({ args: ['--ignore-certificate-errors', ...args] });
    try {
      await run(browser);
    } finally {
      await browser.close();
    }
  };

  test('with no collector configured, the events are traced and nothing is queued or sent', async () => {
    const server = await serve();
    // Chromium's own log of every request it makes, its workers' too.
    const netLog = path.join(work, 'net-log.json');
    try {
      await inBrowser(async (browser) => {
        const app = await App.open(browser, server.url, devices.phone);
        await openBook(app);
        await settled(app);
        assert.deepEqual(traced(app), ['on load', 'story page 1']);
        assert.equal(await stored(app, 'analytics-queue.jsonl'), null, 'a queue on the device');
        // What the browser keeps of the site: the data folder's database, nothing beside it.
        assert.deepEqual((await app.page.evaluate(() => indexedDB.databases())).map((d) => d.name), ['/data']);
        assert.deepEqual(warns(app), []);
      }, [`--log-net-log=${netLog}`]);
      // The requests made for a page (its own, its workers'), not the browser's own upkeep.
      const log = JSON.parse(fs.readFileSync(netLog, 'utf8'));
      const start = log.constants.logEventTypes.URL_REQUEST_START_JOB;
      const urls = log.events.filter((e) => e.type === start && e.params?.initiator && e.params.initiator !== 'not an origin').map((e) => e.params.url);
      assert.ok(urls.some((u) => u.startsWith(`${server.url}assets/`)), 'the log has the page\'s requests');
      assert.deepEqual([...new Set(urls.filter((u) => !u.startsWith(server.url)))], [], 'a request left for another server');
    } finally {
      server.stop();
    }
  });

  test('configured, what the trace reports reaches the collector in order, in the desktop\'s format', async () => {
    const collector = await Collector.start('ok');
    const server = await serve(siteFor(collector));
    try {
      await inBrowser(async (browser) => {
        const app = await App.open(browser, server.url, devices.phone);
        await openBook(app);
        await until('delivered', () => collector.delivered().length >= 2);
        await settled(app);
        const delivered = collector.delivered();
        assert.deepEqual(delivered.map(what), traced(app));
        for (const p of collector.posts) {
          assert.deepEqual([p.method, p.path, p.type, p.cookie], ['POST', '/matomo.php', 'application/json', undefined]);
          assert.deepEqual(Object.keys(JSON.parse(p.body)), ['requests']);
        }
        // Matomo's tracking parameters, as the desktop's client sends them: this run's visitor
        // id on each, a distinct id per item, the screen as the app's own address.
        const visitor = delivered[0].find(([k]) => k === '_id')[1];
        assert.match(visitor, /^[0-9a-f]{16}$/);
        const rands = new Set();
        for (const params of delivered) {
          const p = Object.fromEntries(params);
          assert.deepEqual(params.map(([k]) => k), ['idsite', 'rec', 'apiv', '_id', 'rand', 'action_name', 'url', 'ua']);
          assert.deepEqual([p.idsite, p.rec, p.apiv, p._id, p.ua], ['1', '1', '1', visitor, 'Tarimbo Shapes']);
          assert.equal(p.url, `app://com.tarimbo.shapes/${encodeURIComponent(p.action_name)}`);
          rands.add(p.rand);
        }
        assert.equal(rands.size, delivered.length);
        assert.deepEqual(await storedQueue(app), [], 'sent, and so gone from the device');
        assert.deepEqual(warns(app), []);
      });
    } finally {
      server.stop();
      await collector.stop();
    }
  });

  // A collector that cannot take them: one warn, the items kept in IndexedDB, the page
  // going on; at the next visit, with the collector back, they are sent before the new ones.
  const failures = [
    { name: 'refusing', mode: 'refuse', why: /^HTTP 503$/ },
    { name: 'taking the request and never answering', mode: 'silent', why: new RegExp(`^no answer in ${REQUEST_TIMEOUT_MS} ms$`) },
    { name: 'down', mode: 'down', why: /^no answer$/ },
    { name: 'not allowing the page\'s origin', mode: 'no-cors', why: /^no answer$/ },
  ];
  for (const c of failures)
    test(`a collector ${c.name}: a warn, the events kept in the browser's storage and sent at the next visit`, async () => {
      const collector = await Collector.start(c.mode === 'down' ? 'ok' : c.mode);
      if (c.mode === 'down') await collector.down();
      const server = await serve(siteFor(collector));
      try {
        await inBrowser(async (browser) => {
          const app = await App.open(browser, server.url, devices.phone);
          await app.scene('mainMenu');
          // The first send ("on load") has failed by then.
          if (c.mode !== 'down') await until('the first send', () => collector.seen > 0);
          await sleep(c.mode === 'silent' ? REQUEST_TIMEOUT_MS + 1500 : 1000);
          // The page never waited for it: the book opens and reads.
          await openBook(app);
          const [warning, ...more] = warns(app);
          assert.deepEqual(more, []);
          const told = /^usage statistics could not be sent \((.*)\); they are kept to send later$/.exec(warning ?? '');
          assert.ok(told, `the warn: ${warning}`);
          assert.match(told[1], c.why);
          await settled(app);
          assert.deepEqual(await storedQueue(app), ['on load', 'story page 1']);
          await app.close();
          assert.deepEqual(collector.delivered(), []);

          if (c.mode === 'down') await collector.up();
          collector.setMode('ok');
          const again = await App.open(browser, server.url, devices.phone);
          await again.scene('mainMenu');
          await until('the kept items delivered', () => collector.delivered().length >= 3, 60000);
          assert.deepEqual(collector.delivered().map(what), ['on load', 'story page 1', 'on load']);
          await settled(again);
          assert.deepEqual(await storedQueue(again), []);
          assert.deepEqual(warns(again), []);
        });
      } finally {
        server.stop();
        await collector.stop();
      }
    });
});

// The data folder's store full (a quota made tiny) or refused (IndexedDB throwing, as a
// browser with the site's storage blocked does): one warn, and the record book records and
// plays back from memory.
describe('a full or refused store', () => {
  let wav;
  before(() => {
    wav = path.join(work, 'reading.wav');
    execFileSync('oggdec', ['-Q', '-o', wav, path.join(top, 'assets/media/page1voice.ogg')]);
  });
  const cases = [
    { name: 'full', quota: 1 },
    { name: 'refused', init: () => {
      IDBFactory.prototype.open = () => {
        throw new DOMException('A mutation operation was attempted on a database that did not allow mutations.', 'InvalidStateError');
      };
    } },
  ];
  for (const c of cases)
    test(`the store ${c.name}: a warn, and a page is recorded and played back all the same`, async () => {
      const server = await serve();  // an origin of its own
      const browser = await launch({ args: ['--use-fake-device-for-media-stream', `--use-file-for-fake-audio-capture=${wav}`,
                                            '--use-fake-ui-for-media-stream'] });
      try {
        if (c.quota !== undefined) {
          const blank = await browser.newPage();
          const session = await blank.createCDPSession();
          await session.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: c.quota });
        }
        const app = await App.open(browser, server.url, devices.phone, 'trace=1', c.init ?? null);
        await app.scene('mainMenu');
        await app.waitForLine('[page] assets ready');
        await app.waitFor((e) => e.ev === 'warn', { what: 'the warn' });
        await app.tap(RECORD_BOOK);
        await app.scene('recordPageOne');
        await sleep(300);
        const from = app.events.length;
        await app.tap(RECORD);
        await app.waitFor((e) => e.ev === 'record' && e.op === 'start', { from, what: 'the recording starting' });
        await sleep(4000);
        await app.tap(STOP);
        await app.waitFor((e) => e.ev === 'record' && e.op === 'stop', { from, what: 'the recording stopping' });
        await sleep(1200);  // the controls settle after a swap
        await app.tap(PLAY);
        const play = await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1, { from, what: 'the playback' });
        assert.equal(play.event.file, 'recordPageOne.aif');
        await app.waitFor((e) => e.ev === 'highlight' && e.index === 2, { from, ms: 15000, what: 'the words lit' });
        const size = await app.page.evaluate(() => Module.FS.stat('/data/recordPageOne.aif').size);
        assert.ok(size > 3 * 22050 * 2, `the recording, in memory, has ${size} bytes`);
        const [warning, ...more] = warns(app);
        assert.match(warning, /^cannot (open|load|keep) the data folder in the browser's storage: ./);
        assert.deepEqual(more, [], 'one warn for the one fault');
        assert.ok(!app.console.some((l) => l.startsWith('page error')), app.console.filter((l) => l.startsWith('page error')).join('\n'));
        await app.close();
      } finally {
        await browser.close();
        server.stop();
      }
    });
});
});

// The screen kept on (the Wake Lock API, which headless Chromium has on a secure page):
// from a touch until two minutes after the last, while the page shows. Real minutes: the
// lock's clock is the page's own, so this runs beside the other tests.
describe('the screen kept awake', () => {
  test('held from a touch while the page shows, let go when hidden and two minutes after the last touch', async () => {
    const HOLD_MS = 120000, CHECK_MS = 10000;
    const server = await serve();
    const browser = await launch();
    try {
      const app = await App.open(browser, server.url, devices.tablet);
      const held = () => app.page.evaluate(() => Awake.held());
      await app.scene('mainMenu');
      await app.waitForLine('[page] assets ready');
      assert.equal(await held(), false, 'held before any touch');
      const touchedFrom = Date.now();
      await app.tap(PLAY_BOOK);
      const touchedBy = Date.now();
      await until('held after a touch', held, 5000);
      await app.scene('firstPage1');

      // Another tab in front hides the page: the lock goes, and is not asked for while hidden.
      const other = await browser.newPage();
      await other.bringToFront();
      await until('let go when hidden', async () => !(await held()), 5000);
      assert.equal(await app.page.evaluate(() => document.visibilityState), 'hidden');
      await sleep(CHECK_MS + 1000);
      assert.equal(await held(), false, 'asked for again while hidden');
      await app.page.bringToFront();
      await until('held again when shown', held, 5000);

      // No touch since: let go at the first check after two minutes.
      await until('let go after two minutes', async () => !(await held()), HOLD_MS + CHECK_MS + 20000);
      const released = Date.now();
      assert.ok(released - touchedFrom >= HOLD_MS, `let go ${released - touchedFrom} ms after the touch`);
      assert.ok(released - touchedBy <= HOLD_MS + CHECK_MS + 2000, `let go ${released - touchedBy} ms after the touch`);
      await app.close();
    } finally {
      await browser.close();
      server.stop();
    }
  });
});
});
