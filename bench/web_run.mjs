// The browser build's numbers (bench/README.md): the compressed size of the program and its
// page, the time from navigation to the first menu frame with a cold cache and the bytes
// fetched before it, then a whole tour played by touch with its longest frame gap and the
// peak of the wasm memory. In headless Chromium, at a phone's size.
//   node bench/web_run.mjs [bench/tour.script] [--site DIR] [--profile FILE]
//   (after bash tools/web.sh build and npm ci in tests/web)
// --profile records Chromium's CPU profile of the tour into FILE (DevTools opens it) and
// prints where the frame callbacks over 50 ms went; a build linked with --profiling-funcs
// names the program's functions (bench/README.md).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { App, devices, launch, serve, site, top } from '../tests/web/browser.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  return i < 0 ? null : args.splice(i, 2)[1];
};
const siteDir = option('--site');
const profileFile = option('--profile');
const script = path.resolve(args[0] || path.join(top, 'bench/tour.script'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;

const program = ['tarimbo-shapes.wasm', 'tarimbo-shapes.js', 'tarimbo-shapes.worker.js', 'index.html', 'page.js', 'page.css'];
let raw = 0, packed = 0;
for (const f of program) {
  const bytes = fs.readFileSync(path.join(siteDir || site, f));
  raw += bytes.length;
  packed += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`program and page: ${kb(raw)}, ${kb(packed)} gzipped`);

// The profile's samples in the app's frame callbacks, run by run (a run: samples in a
// row with the frame on their stack); for each run over 50 ms, and for all of them
// together, the functions that took most of it (inclusive time: each function once a
// sample, whatever its depth).
function slowCallbacks(profile) {
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  for (const n of profile.nodes) for (const c of n.children || []) byId.get(c).parent = n.id;
  const stack = (id) => {
    const names = [];
    for (let n = byId.get(id); n; n = byId.get(n.parent)) names.push(n.callFrame.functionName || '(anonymous)');
    return names;
  };
  const inFrame = (names) => names.some((f) => /Platform::frame|browser_frame_now/.test(f));
  const runs = [];
  let run = null;
  profile.samples.forEach((id, i) => {
    const names = stack(id), ms = (profile.timeDeltas[i + 1] ?? 0) / 1000;
    if (!inFrame(names)) {
      run = null;
      return;
    }
    if (!run) runs.push(run = { ms: 0, fns: new Map() });
    run.ms += ms;
    for (const f of new Set(names)) run.fns.set(f, (run.fns.get(f) || 0) + ms);
  });
  const top = (fns, n) => [...fns].sort((a, b) => b[1] - a[1]).slice(0, n)
    .map(([f, ms]) => `    ${ms.toFixed(1).padStart(6)} ms  ${f.slice(0, 110)}`);
  const slow = runs.filter((r) => r.ms > (+process.env.SLOW_MS || 50));
  const all = new Map();
  for (const r of slow) for (const [f, ms] of r.fns) all.set(f, (all.get(f) || 0) + ms);
  const lines = [`profile: ${runs.length} frame callbacks sampled, ${slow.length} over 50 ms`];
  for (const r of slow) lines.push(`  a callback of ${r.ms.toFixed(0)} ms:`, ...top(r.fns, 25));
  if (slow.length > 1) lines.push('  all of them together:', ...top(all, 40));
  return lines;
}

const server = await serve(siteDir || site);
const browser = await launch();  // a new profile: a cold cache
try {
  // How long each animation-frame callback runs: the app's frame (its update, its drawing
  // handed to WebGL, any wait for a worker), apart from the browser's own compositing.
  const timeCallbacks = () => {
    const raf = window.requestAnimationFrame.bind(window);
    window.benchWork = { longest: 0, total: 0, n: 0, slow: [] };
    // The trace lines a slow callback wrote say what the app was doing in it.
    let lines = [];
    const log = console.log.bind(console);
    console.log = (...a) => {
      lines.push(String(a[0]).slice(0, 120));
      log(...a);
    };
    // The bench's own frame counter (tick, below) is not the app's.
    window.requestAnimationFrame = (cb) => cb.name === 'tick' ? raf(cb) : raf((t) => {
      lines = [];
      const s = performance.now();
      cb(t);
      const w = window.benchWork, d = performance.now() - s;
      w.longest = Math.max(w.longest, d);
      w.total += d;
      w.n++;
      w.last = { ms: d, lines: lines.slice(0, 3).join(' ') || '(no trace line)' };
      if (d > 50) w.slow.push(`${d.toFixed(0)} ms: ${w.last.lines}`);
    });
  };
  const app = await App.open(browser, server.url, devices.phone, 'trace=1', timeCallbacks);
  // Every frame's start, from the page's own animation frames (the app's run in the same ones).
  await app.page.evaluate(() => {
    window.benchGaps = { longest: 0, last: 0, frames: 0, peak: 0, long: [] };
    const tick = (t) => {
      const g = window.benchGaps;
      if (g.last) g.longest = Math.max(g.longest, t - g.last);
      // A long gap: how long the app's callback of the frame before it ran, and what it did.
      const w = window.benchWork;
      if (g.last && t - g.last > 50 && w?.last)
        g.long.push(`${(t - g.last).toFixed(0)} ms after a callback of ${w.last.ms.toFixed(1)} ms: ${w.last.lines}`);
      g.last = t;
      g.frames++;
      const memory = window.Module?.wasmMemory?.buffer.byteLength || 0;
      g.peak = Math.max(g.peak, memory);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await app.scene('mainMenu');
  await app.waitForLine('[page] first frame');
  const start = await app.page.evaluate(() => {
    const first = performance.getEntriesByName('first-frame')[0].startTime;
    const before = performance.getEntriesByType('resource').filter((r) => r.responseEnd <= first);
    const nav = performance.getEntriesByType('navigation')[0];
    return { first, bytes: before.reduce((n, r) => n + r.transferSize, nav.transferSize), files: before.length };
  });
  console.log(`first menu frame: ${start.first.toFixed(0)} ms after navigation; ${kb(start.bytes)} fetched before it (${start.files} files)`);
  await app.waitForLine('[page] assets ready');
  // The gaps of the tour, not of loading.
  await app.page.evaluate(() => {
    window.benchGaps.longest = 0;
    window.benchGaps.frames = 0;
    window.benchGaps.long = [];
    window.benchWork.longest = 0;
    window.benchWork.slow = [];
  });

  if (profileFile) {
    await app.cdp.send('Profiler.enable');
    await app.cdp.send('Profiler.setSamplingInterval', { interval: 250 });  // microseconds
    await app.cdp.send('Profiler.start');
  }
  const t0 = Date.now();
  for (const line of fs.readFileSync(script, 'utf8').split('\n')) {
    const [op, ...a] = line.trim().split(/\s+/);
    const n = a.map(Number);
    if (op === 'wait') await sleep(n[0]);
    else if (op === 'tap') await app.tap([n[0], n[1]]);
    else if (op === 'drag') await app.drag([n[0], n[1]], [n[2], n[3]], n[4]);
  }
  if (profileFile) {
    const { profile } = await app.cdp.send('Profiler.stop');
    fs.writeFileSync(profileFile, JSON.stringify(profile));
    for (const line of slowCallbacks(profile)) console.log(line);
  }
  const gaps = await app.page.evaluate(() => window.benchGaps);
  const work = await app.page.evaluate(() => window.benchWork);
  const seconds = (Date.now() - t0) / 1000;
  console.log(`tour: ${seconds.toFixed(0)} s, ${gaps.frames} frames; longest frame gap ${gaps.longest.toFixed(1)} ms; ` +
              `wasm memory peak ${(gaps.peak / 1048576).toFixed(0)} MB`);
  console.log(`the app's frame callback: longest ${work.longest.toFixed(1)} ms, mean ${(work.total / work.n).toFixed(1)} ms`);
  for (const s of work.slow) console.log(`  over 50 ms: ${s}`);
  console.log(`gaps over 50 ms between frames: ${gaps.long.length}`);
  for (const g of gaps.long) console.log(`  ${g}`);
  const warns = app.events.filter((e) => e.ev === 'warn');
  if (warns.length) console.log(`${warns.length} warnings, the first: ${warns[0].msg}`);
  await app.close();
} finally {
  await browser.close();
  server.stop();
}
