// The browser build played by touch in headless Chromium, at a phone's size and a tablet's:
// what happens is read from the trace lines the page writes to its console (?trace=1).
//   node --test tests/web/browser.test.mjs   (after bash tools/web.sh build)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { App, devices, launch, serve, top } from './browser.mjs';

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const PLAY = [370, 190], RECORD = [440, 190], GAMES = [405, 250];

// Runs `play` on a fresh page at `device` once its menu is up and its files are in.
const onMenu = async (device, play) => {
  const app = await App.open(browser, server.url, device);
  try {
    await app.scene('mainMenu');
    await app.waitForLine('[page] assets ready');
    await play(app);
  } finally {
    await app.close();
  }
};

// What share of a screenshot is near black, and how many colours it has (sampled).
const looks = async (app) => app.page.evaluate(async (png) => {
  const img = new Image();
  img.src = 'data:image/png;base64,' + png;
  await img.decode();
  const c = new OffscreenCanvas(img.width, img.height);
  const g = c.getContext('2d');
  g.drawImage(img, 0, 0);
  const d = g.getImageData(0, 0, img.width, img.height).data;
  let dark = 0, n = 0;
  const colours = new Set();
  for (let i = 0; i < d.length; i += 4 * 97, n++) {
    if (d[i] + d[i + 1] + d[i + 2] < 30) dark++;
    colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
  }
  return { dark: dark / n, colours: colours.size };
}, await app.page.screenshot({ encoding: 'base64' }));

for (const [name, device] of Object.entries(devices)) {
  test(`${name}: the menu fills the screen at the pixel ratio`, async () => {
    await onMenu(device, async (app) => {
      await sleep(300);
      const size = await app.page.evaluate(() => [canvas.width, canvas.height]);
      assert.deepEqual(size, [device.width * device.deviceScaleFactor, device.height * device.deviceScaleFactor]);
      const look = await looks(app);
      assert.ok(look.dark < 0.2, `the menu is ${Math.round(look.dark * 100)}% black`);
      assert.ok(look.colours > 40, `the menu has only ${look.colours} colours`);
      assert.deepEqual(app.events.filter((e) => e.ev === 'warn'), [], 'no stand-in on the menu');
    });
  });

  test(`${name}: the first touch starts the sound and opens page 1; its words turn red in order`, async () => {
    await onMenu(device, async (app) => {
      assert.equal(await app.audioState(), 'suspended', 'no sound before a touch');
      await app.tap(PLAY);
      const { index } = await app.scene('firstPage1');
      assert.equal(await app.audioState(), 'running', 'the touch started the sound');
      const play = await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1, { from: index });
      assert.equal(play.event.file, 'media/page1voice.ogg');
      await app.waitFor((e) => e.ev === 'highlight' && e.index === 5, { from: play.index, what: 'the fifth word' });
      const words = app.events.slice(play.index).filter((e) => e.ev === 'highlight');
      assert.deepEqual(words.map((e) => e.index), words.map((_, i) => i + 1), 'one word after another');
      assert.ok(words.every((e) => e.color === 'red'));
      const ended = app.events.slice(play.index).find((e) => e.ev === 'audio' && e.channel === 1 && e.op !== 'play');
      assert.equal(ended, undefined, 'channel 1 still plays');
      // The first touch counted once: the theme song it unlocked stopped for the page, nothing doubled.
      assert.equal(app.events.filter((e) => e.ev === 'goto' && e.to === 'firstPage1').length, 1);
    });
  });
}

test('phone: a swipe turns the page; hidden and shown pause and resume the narration', async () => {
  await onMenu(devices.phone, async (app) => {
    await app.tap(PLAY);
    const { index } = await app.waitFor((e) => e.ev === 'audio' && e.op === 'play' && e.channel === 1);
    // The page hidden as a switched tab or a locked screen hides it.
    const setHidden = (hidden) => app.page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    const paused = await app.waitFor((e) => e.ev === 'audio' && e.op === 'pause' && e.channel === 1, { from: index });
    await sleep(300);
    await setHidden(false);
    await app.waitFor((e) => e.ev === 'audio' && e.op === 'resume' && e.channel === 1, { from: paused.index });
    await app.drag([400, 150], [300, 150], 200);
    await app.scene('secondPage1');
  });
});

test('phone: the back button is the back key, by the rule of the scene', async () => {
  await onMenu(devices.phone, async (app) => {
    await app.tap(GAMES);
    const { index } = await app.scene('gameMenu');
    await app.page.goBack();
    await app.scene('mainMenu', 'show-did', index);
    const keys = app.events.slice(index).filter((e) => e.ev === 'key').map(({ name, phase, handled }) => ({ name, phase, handled }));
    // As the native game menu: the release of back goes home.
    assert.deepEqual(keys, [{ name: 'back', phase: 'down', handled: false }, { name: 'back', phase: 'up', handled: true }]);
    assert.ok((await app.page.url()).startsWith(server.url), 'the page stayed');
  });
});

// The scenes a native headless run of the same touches goes to, in order.
const nativeGotos = (script) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'native-'));
  try {
    fs.writeFileSync(path.join(dir, 's.script'), script);
    execFileSync(path.join(top, 'build/tarimbo-shapes'), ['--headless', '--screen', '844x390', '--assets', path.join(top, 'assets'),
      '--script', path.join(dir, 's.script'), '--trace', path.join(dir, 't'), '--data-dir', path.join(dir, 'd')]);
    return fs.readFileSync(path.join(dir, 't'), 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l))
      .filter((e) => e.ev === 'goto').map((e) => e.to);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
};

test('phone: two fingers at once do what they do natively', async () => {
  const expected = nativeGotos(`wait 2500\ndown ${PLAY.join(' ')} 1\ndown ${RECORD.join(' ')} 2\nwait 100\n` +
                               `up ${PLAY.join(' ')} 1\nup ${RECORD.join(' ')} 2\nwait 1500\n`);
  await onMenu(devices.phone, async (app) => {
    await app.touches('touchStart', [[PLAY, 1]]);
    await sleep(20);
    await app.touches('touchStart', [[PLAY, 1], [RECORD, 2]]);
    await sleep(100);
    await app.touches('touchMove', [[RECORD, 2]]);  // the first finger lifts
    await sleep(20);
    await app.touches('touchEnd', []);
    await sleep(1500);
    assert.deepEqual(app.events.filter((e) => e.ev === 'goto').map((e) => e.to), expected);
  });
});

test('phone: the square is traced by touch drags to its end', async () => {
  // Its bars and corners (tests/games/tracing_fixture.h), each stroked along a little.
  const bars = [[[180, 145], [180, 175]], [[230, 230], [260, 230]], [[310, 150], [310, 180]], [[230, 90], [260, 90]]];
  const corners = [[192, 218], [297, 218], [297, 103], [192, 103]];
  const prompt = (file, op = 'play') => (e) => e.ev === 'audio' && e.op === op && e.file === `media/games/shapes/square/${file}.ogg`;
  await onMenu(devices.phone, async (app) => {
    await app.tap(GAMES);
    await app.scene('gameMenu');
    await app.tap([90, 145]);
    const second = await app.waitFor(prompt('2'), { what: 'the square lighting up' });
    await sleep(4700);  // its sides light one by one
    for (const [a, b] of bars) {
      await app.drag(a, b, 150);
      await sleep(100);
    }
    const fourth = await app.waitFor(prompt('4', 'end'), { from: second.index, what: 'the sides done' });
    await sleep(4300);  // the corners show one a second
    for (const c of corners) {
      await app.drag(c, [c[0] + 4, c[1] + 4], 100);
      await sleep(100);
    }
    const played = app.events.slice(second.index + 1).filter((e) => e.ev === 'audio' && e.op === 'play')
      .map((e) => path.basename(e.file, '.ogg'));
    assert.deepEqual(played.slice(0, 4), ['one_side', 'two_side', 'three_side', '4'], 'each side counted once, in turn');
    await app.waitFor((e) => e.ev === 'scene' && e.name === 'triangle' && e.phase === 'create',
                      { from: fourth.index, ms: 12000, what: 'the triangle after the corners' });
  });
});
