// The browser build as a kept app (bench/README.md): a second start, from the service
// worker's cache, to the first menu frame; the size of that cache; and a 60 s recording
// (the limit's length, through Chromium's fake microphone) written and kept in the
// browser's storage, with the longest gap between frames and the longest frame from the
// press of record until the store has it. In headless Chromium, at a phone's size.
//   node bench/web_app.mjs   (after bash tools/web.sh build and npm ci in tests/web)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { App, devices, launch, serve, top } from '../tests/web/browser.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'web-app-bench-'));
const wav = path.join(work, 'reading.wav');
execFileSync('oggdec', ['-Q', '-o', wav, path.join(top, 'assets/media/page1voice.ogg')]);

const server = await serve();
const browser = await launch({
  args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream', `--use-file-for-fake-audio-capture=${wav}`],
});
try {
  const first = await App.open(browser, server.url, devices.phone);
  await first.waitForLine('[page] offline copy ready', 60000);
  const cached = await first.page.evaluate(async () => {
    let bytes = 0, files = 0;
    for (const name of (await caches.keys()).filter((n) => n.startsWith('tarimbo-shapes-'))) {
      const cache = await caches.open(name);
      for (const req of await cache.keys()) {
        bytes += (await (await cache.match(req)).blob()).size;
        files++;
      }
    }
    return { bytes, files };
  });
  console.log(`cached: ${files(cached)}`);
  await first.close();

  const starts = [];
  for (let i = 0; i < 3; i++) {
    const app = await App.open(browser, server.url, devices.phone);
    await app.waitForLine('[page] first frame');
    starts.push(await app.page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      const wasm = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
      return { wasm: wasm ? wasm.responseEnd : NaN, program: at('program-ready'), data: at('data-loaded'),
               files: at('first-files'), frame: at('first-frame') };
    }));
    if (i < 2) await app.close();
    else {
      await app.waitForLine('[page] assets ready');
      await recording(app);
      await app.close();
    }
  }
  console.log(`second start to the first menu frame: ${starts.map((t) => t.frame.toFixed(0) + ' ms').join(', ')}`);
  // From navigation: the wasm file in, the program compiled and its threads up, the data
  // folder read, the menu's files in, the first frame.
  for (const t of starts)
    console.log(`  wasm ${t.wasm.toFixed(0)}, program ${t.program.toFixed(0)}, data ${t.data.toFixed(0)}, ` +
                `files ${t.files.toFixed(0)}, frame ${t.frame.toFixed(0)} ms`);
} finally {
  await browser.close();
  server.stop();
  fs.rmSync(work, { recursive: true, force: true });
}

function files({ bytes, files }) { return `${files} files, ${(bytes / 1048576).toFixed(1)} MB`; }

async function recording(app) {
  await app.tap([440, 190]);
  await app.scene('recordPageOne');
  await sleep(500);
  await app.page.evaluate(() => {
    window.benchGaps = { longest: 0, last: 0, frames: 0, callback: 0, tasks: [] };
    // How long each animation-frame callback runs (the app's frame among them), and every
    // task of the page's thread over 50 ms: a gap with neither is the browser's own drawing
    // falling behind (here on the CPU, under this machine's load), not the page's work.
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const s = performance.now();
      cb(t);
      window.benchGaps.callback = Math.max(window.benchGaps.callback, performance.now() - s);
    });
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.benchGaps.tasks.push(Math.round(e.duration));
    }).observe({ entryTypes: ['longtask'] });
    const tick = (t) => {
      const g = window.benchGaps;
      if (g.last) g.longest = Math.max(g.longest, t - g.last);
      g.last = t;
      g.frames++;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const from = app.events.length;
  await app.tap([-24, 215]);
  await app.waitFor((e) => e.ev === 'record' && e.op === 'start', { from });
  // The limit ends it.
  await app.waitFor((e) => e.ev === 'record' && e.op === 'stop', { from, ms: 70000 });
  const end = Date.now() + 20000;
  while ((await app.page.evaluate(() => Keep.state().busy)) && Date.now() < end) await sleep(20);
  const r = await app.page.evaluate(() => ({ ...window.benchGaps, size: Module.FS.stat('/data/recordPageOne.aif').size, kept: Keep.state() }));
  console.log(`60 s recording: ${(r.size / 1048576).toFixed(2)} MB kept (${r.kept.flushes} flushes, ${r.kept.broken || 'no fault'}); ` +
              `${r.frames} frames, the longest gap ${r.longest.toFixed(1)} ms, the longest frame callback ` +
              `${r.callback.toFixed(1)} ms, tasks over 50 ms: ${JSON.stringify(r.tasks)}; ` +
              `warnings: ${JSON.stringify(app.events.slice(from).filter((e) => e.ev === 'warn').map((e) => e.msg))}`);
}
