// Drives the browser build in headless Chromium (Debian's, or CHROMIUM) through the DevTools
// protocol: serves the site, opens it at a device's size with touch emulation and ?trace=1,
// and reads the app's trace lines from the console.
import { spawn } from 'node:child_process';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
export const site = path.join(top, 'build-web/site');

export const devices = {
  phone: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
  tablet: { width: 1024, height: 768, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true },
};

const findChromium = () => {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  throw new Error('no Chromium on PATH (bash tools/setup.sh installs it; CHROMIUM names another)');
};

// The site (or another folder's copy of it) on a free port of this machine; resolves to its address.
export const serve = (dir = site) => new Promise((resolve, reject) => {
  const server = spawn(process.execPath, [path.join(top, 'web/serve.mjs'), dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  server.stdout.once('data', (d) => resolve({ url: d.toString().trim(), stop: () => server.kill() }));
  server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
});

// `profile`: a user data folder kept by the caller (what the browser stores outlives this
// browser); `args`: more of Chromium's switches.
export const launch = async ({ profile = null, args: more = [] } = {}) => {
  const dir = profile ?? fs.mkdtempSync(path.join(os.tmpdir(), 'chromium-profile-'));
  const args = ['--headless', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader', ...more];
  // Chromium refuses to start as root with its sandbox; users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), userDataDir: dir, args, headless: true });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    if (!profile) fs.rmSync(dir, { recursive: true, force: true });
  };
  return browser;
};

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One app on one page. Positions are content points of the 480 x 320 content area, as in
// the headless driver's scripts; the page letterboxes it as the native window does.
export class App {
  // `init` runs in the page before any of its scripts.
  static async open(browser, url, device, query = 'trace=1', init = null) {
    const app = new App();
    app.device = device;
    // Puppeteer can lose the race with a service worker's target going away as a page
    // opens ("Session with given id not found"); a second try finds the browser settled.
    app.page = await browser.newPage().catch(async (e) => {
      if (!/Session with given id not found/.test(e.message)) throw e;
      await sleep(200);
      return browser.newPage();
    });
    app.events = [];
    app.console = [];
    app.page.on('console', (m) => {
      const text = m.text();
      app.console.push(text);
      if (text.startsWith('{')) try { app.events.push(JSON.parse(text)); } catch { /* not a trace line */ }
    });
    app.page.on('pageerror', (e) => app.console.push('page error: ' + e.message));
    await app.page.emulate({ viewport: device, userAgent: await browser.userAgent() });
    app.cdp = await app.page.createCDPSession();
    if (init) await app.page.evaluateOnNewDocument(init);
    await app.page.goto(`${url}?${query}`);
    return app;
  }
  async close() { await this.page.close(); }

  // The first event at or after `from` (an index into events) that `match` accepts.
  async waitFor(match, { from = 0, ms = 20000, what = 'an event' } = {}) {
    const end = Date.now() + ms;
    for (;;) {
      const i = this.events.findIndex((e, k) => k >= from && match(e));
      if (i >= 0) return { event: this.events[i], index: i };
      if (Date.now() > end) throw new Error(`no ${what} in ${ms} ms; the last lines:\n${this.console.slice(-15).join('\n')}`);
      await sleep(50);
    }
  }
  async waitForLine(text, ms = 60000) {
    const end = Date.now() + ms;
    while (!this.console.includes(text)) {
      if (Date.now() > end) throw new Error(`no "${text}" in ${ms} ms; the last lines:\n${this.console.slice(-15).join('\n')}`);
      await sleep(50);
    }
  }
  scene(name, phase = 'show-did', from = 0) {
    return this.waitFor((e) => e.ev === 'scene' && e.name === name && e.phase === phase, { from, what: `${name} ${phase}` });
  }

  // Content point -> page point, by the letterbox's rule: the content scaled to fit, centred.
  at([x, y]) {
    const { width: w, height: h } = this.device;
    const s = Math.min(w / 480, h / 320);
    return { x: (w - 480 * s) / 2 + x * s, y: (h - 320 * s) / 2 + y * s };
  }
  async touches(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([p, id]) => ({ ...this.at(p), id, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }
  async tap(p) {
    await this.touches('touchStart', [[p, 1]]);
    await sleep(50);
    await this.touches('touchEnd', []);
  }
  async drag(a, b, ms) {
    await this.touches('touchStart', [[a, 1]]);
    const n = Math.max(1, Math.round(ms / 16));
    for (let i = 1; i <= n; i++) {
      await sleep(16);
      await this.touches('touchMove', [[[a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n], 1]]);
    }
    await this.touches('touchEnd', []);
  }
  audioState() { return this.page.evaluate(() => window.Module?.SDL2?.audioContext?.state ?? 'none'); }
}
