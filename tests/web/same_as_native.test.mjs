// The headless program built for the browser, run under Node, writes the native program's
// bytes for the fixed scripts: the trace, every dump, and the files left in the data folder
// (the recordings among them). Any difference is a fault of the port.
//   node --test tests/web/same_as_native.test.mjs   (after bash tools/web.sh build and the native build)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..');
const native = path.join(top, 'build/tarimbo-shapes');
const wasm = path.join(top, 'build-web/tarimbo-shapes-node.js');
// The record book hears a real reading (the narrator's first page, as WAV: the port's sound
// library reads no Ogg), so its recordings hold words to find.
const cases = [
  { script: 'bench/tour.script' },
  { script: 'tests/web/scripts/book.script' },
  { script: 'tests/web/scripts/record.script', microphone: 'media/page1voice.ogg' },
  { script: 'tests/web/scripts/games.script' },
];

// Every file under dir, by its path under dir.
const filesUnder = (dir) => {
  const out = {};
  const walk = (rel) => {
    for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
      const r = path.join(rel, e.name);
      if (e.isDirectory()) walk(r);
      else out[r] = fs.readFileSync(path.join(dir, r));
    }
  };
  if (fs.existsSync(dir)) walk('');
  return out;
};

const run = (program, { script, microphone }, out) => {
  const args = ['--headless', '--local-time', '10:00:00', '--screen', '1136x640', '--assets', path.join(top, 'assets'),
                '--script', path.join(top, script), '--trace', path.join(out, 'trace.jsonl'),
                '--shots', path.join(out, 'dumps'), '--data-dir', path.join(out, 'data')];
  if (microphone) {
    const wav = path.join(out, 'microphone.wav');
    execFileSync('oggdec', ['-Q', '-o', wav, path.join(top, 'assets', microphone)]);
    args.push('--microphone', wav);
  }
  // Node 20 would fetch the wasm file rather than read it without this.
  const [exe, pre] = program.endsWith('.js') ? [process.execPath, ['--no-experimental-fetch', program]] : [program, []];
  execFileSync(exe, [...pre, ...args], { cwd: out, stdio: ['ignore', 'pipe', 'pipe'], timeout: 300000 });
  const dumps = filesUnder(path.join(out, 'dumps'));
  // Shots are pictures of one renderer's drawing, not what the app did; only dumps are compared.
  for (const f of Object.keys(dumps)) if (!f.endsWith('.json')) delete dumps[f];
  return { trace: fs.readFileSync(path.join(out, 'trace.jsonl'), 'utf8'), dumps, data: filesUnder(path.join(out, 'data')) };
};

// The first line where two texts part, for a message a person can act on.
const firstDifference = (a, b) => {
  const la = a.split('\n'), lb = b.split('\n');
  for (let i = 0; i < Math.max(la.length, lb.length); i++)
    if (la[i] !== lb[i]) return `line ${i + 1}:\n  native: ${la[i]}\n  wasm:   ${lb[i]}`;
  return 'none';
};

for (const c of cases) {
  test(`${c.script}: the wasm build writes the native bytes`, () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'same-as-native-'));
    try {
      fs.mkdirSync(path.join(dir, 'n'));
      fs.mkdirSync(path.join(dir, 'w'));
      const n = run(native, c, path.join(dir, 'n'));
      const w = run(wasm, c, path.join(dir, 'w'));
      assert.ok(n.trace.split('\n').length > 10, 'the native run traced next to nothing');
      if (c.microphone) assert.match(n.trace, /"ev":"record"/, 'the native run recorded');
      assert.ok(n.trace === w.trace, `traces differ at ${firstDifference(n.trace, w.trace)}`);
      assert.deepEqual(Object.keys(w.dumps).sort(), Object.keys(n.dumps).sort(), 'the same dumps');
      for (const [f, bytes] of Object.entries(n.dumps))
        assert.ok(bytes.equals(w.dumps[f]), `dump ${f} differs at ${firstDifference(bytes.toString(), w.dumps[f].toString())}`);
      assert.deepEqual(Object.keys(w.data).sort(), Object.keys(n.data).sort(), 'the same files in the data folder');
      for (const [f, bytes] of Object.entries(n.data)) assert.ok(bytes.equals(w.data[f]), `data file ${f} differs`);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

// The site fetches a few files before the program starts and the rest after the first frame
// (web/pack_assets.mjs): the menu must come up from the first ones alone, with no stand-in.
test('the files fetched before the menu are all the menu opens', () => {
  const site = path.join(top, 'build-web/site');
  const { first } = JSON.parse(fs.readFileSync(path.join(site, 'assets.json'), 'utf8'));
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'first-files-'));
  try {
    for (const f of first) {
      fs.mkdirSync(path.dirname(path.join(dir, 'assets', f.path)), { recursive: true });
      fs.copyFileSync(path.join(site, 'assets', f.path), path.join(dir, 'assets', f.path));
    }
    fs.writeFileSync(path.join(dir, 'menu.script'), 'wait 3000\n');
    execFileSync(process.execPath, ['--no-experimental-fetch', wasm, '--headless', '--local-time', '10:00:00',
      '--assets', path.join(dir, 'assets'), '--script', path.join(dir, 'menu.script'),
      '--trace', path.join(dir, 'trace.jsonl'), '--data-dir', path.join(dir, 'data')], { cwd: dir, stdio: 'pipe' });
    const trace = fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8');
    assert.match(trace, /"name":"mainMenu","phase":"show-did"/, 'the menu came up');
    const warns = trace.split('\n').filter((l) => l.includes('"ev":"warn"'));
    assert.deepEqual(warns, [], 'the menu opened files the site fetches only later');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
