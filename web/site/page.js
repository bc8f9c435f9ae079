// Starts the program on this page: its arguments from the address, its files, and the
// listeners that turn touches, keys, the back button and the page being hidden into the
// input the program takes each frame (engine/platform/browser/browser_platform.cpp).
(() => {
  'use strict';
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('canvas');
  const input = [];  // [kind, phase, x, y, finger]: kind 0 touch, 1 back, 2 hidden, 3 shown
  const TOUCH = 0, BACK = 1, HIDDEN = 2, SHOWN = 3;
  const BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3;

  // The data folder (recordings, their word times, the preference, the analytics queue)
  // is kept in the browser's IndexedDB: web/site/keep.js.
  const args = ['--data-dir', Keep.folder];
  // A new version waiting in the service worker takes over before the program starts (the
  // page reloads); otherwise this one runs, all of it from one version. Asked at once, so a
  // reload comes before the program is compiled.
  const offline = Offline.start();
  if (params.get('trace') === '1') args.push('--trace', '/dev/stdout');
  if (params.get('invariants') === '1') args.push('--check-invariants');

  const Module = window.Module = {
    canvas,
    arguments: args,
    pageInput: input,
    mic: Microphone,
    pageReady: false,
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    preRun: [() => {
      // Where a start's time goes (bench/web_app.mjs): the program compiled and its threads up,
      // the data folder read, the menu's files in.
      performance.mark('program-ready');
      Module.addRunDependency('assets');
      // Reloading: the program never starts on this page.
      offline.then((reloading) => reloading || loadFirst().then(() => {
        performance.mark('first-files');
        Module.removeRunDependency('assets');
      }))
        .catch((e) => console.error('[page] ' + e));
      Module.addRunDependency('data');
      Keep.load(Module).then(() => {
        performance.mark('data-loaded');
        Module.removeRunDependency('data');
      });
    }],
    onFirstFrame() {
      performance.mark('first-frame');
      Awake.start(Module);
      for (const w of Module.pendingWarnings || []) Module.ccall('browser_warn', null, ['string'], [w]);
      Module.pendingWarnings = [];
      console.log('[page] first frame');
      loadRest().then(() => {
        Module.pageReady = true;
        console.log('[page] assets ready');
        Offline.check();
      });
    },
    onLeave() { history.go(-2); },
  };

  // Files: what the first menu needs before the program starts, the rest after its first frame.
  let manifest;
  const write = (file, bytes) => {
    const full = '/assets/' + file.path;
    Module.FS.mkdirTree(full.slice(0, full.lastIndexOf('/')));
    Module.FS.writeFile(full, new Uint8Array(bytes));
  };
  const fetchAll = async (files, parallel) => {
    let next = 0;
    const worker = async () => {
      while (next < files.length) {
        const f = files[next++];
        // A file that cannot be had is the app's to stand in for (it warns); the rest still come.
        try {
          const r = await fetch('assets/' + f.path);
          if (!r.ok) throw new Error(`HTTP ${r.status}`);
          write(f, await r.arrayBuffer());
        } catch (e) {
          console.warn(`[page] assets/${f.path}: ${e.message}`);
        }
      }
    };
    await Promise.all(Array.from({ length: parallel }, worker));
  };
  const loadFirst = async () => {
    manifest = await (await fetch('assets.json')).json();
    await fetchAll(manifest.first, 8);
  };
  const loadRest = () => fetchAll(manifest.rest, 4);

  // Sound may start only after a touch: the first one starts it and still counts as a touch.
  const audioContext = () => Module.SDL2 && Module.SDL2.audioContext;
  let unlocked = false;
  const unlock = () => {
    const ctx = audioContext();
    if (!ctx || document.hidden) return;
    unlocked = true;
    if (ctx.state === 'suspended') ctx.resume();
  };
  for (const type of ['pointerup', 'touchend', 'keydown']) document.addEventListener(type, unlock, true);

  // Touches and the mouse, as fingers: the mouse is finger 0, touches 1 and up.
  const fingers = new Map();
  const fingerFor = (e) => {
    if (e.pointerType === 'mouse') return 0;
    if (!fingers.has(e.pointerId)) {
      let n = 1;
      while ([...fingers.values()].includes(n)) n++;
      fingers.set(e.pointerId, n);
    }
    return fingers.get(e.pointerId);
  };
  const at = (e) => {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
  };
  const down = new Set();
  const pointer = (phase) => (e) => {
    e.preventDefault();
    if (phase === BEGAN) {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      down.add(e.pointerId);
      canvas.setPointerCapture(e.pointerId);
    } else if (!down.has(e.pointerId)) {
      return;  // a mouse moving with no button down
    }
    const [x, y] = at(e);
    input.push([TOUCH, phase, x, y, fingerFor(e)]);
    if (phase === ENDED || phase === CANCELLED) {
      down.delete(e.pointerId);
      fingers.delete(e.pointerId);
    }
  };
  canvas.addEventListener('pointerdown', pointer(BEGAN));
  canvas.addEventListener('pointermove', pointer(MOVED));
  canvas.addEventListener('pointerup', pointer(ENDED));
  canvas.addEventListener('pointercancel', pointer(CANCELLED));
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'gesturestart'])
    document.addEventListener(type, (e) => e.preventDefault());
  // Older mobile browsers still scroll or zoom unless the touch itself is refused.
  for (const type of ['touchstart', 'touchmove'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });

  // The page's back button is the app's back key; a guard entry keeps the page.
  history.pushState({ guard: true }, '');
  window.addEventListener('popstate', () => {
    input.push([BACK, 0, 0, 0, 0]);
    history.pushState({ guard: true }, '');
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'BrowserBack') {
      e.preventDefault();
      if (!e.repeat) input.push([BACK, 0, 0, 0, 0]);
    }
  });

  // Hidden (another tab, the screen locked, another app) is the app's suspend; shown its
  // resume. No animation frame comes while hidden, so the app hears of it at once.
  // A phone or tablet held upright counts as hidden too: the page shows it turned instead.
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  let away = false;
  const visibility = () => {
    const gone = document.hidden || upright.matches;
    if (gone === away) return;
    away = gone;
    input.push([gone ? HIDDEN : SHOWN, 0, 0, 0, 0]);
    if (Module._browser_frame_now) Module._browser_frame_now();
    const ctx = audioContext();
    if (ctx && unlocked) gone ? ctx.suspend() : ctx.resume();
  };
  document.addEventListener('visibilitychange', visibility);
  upright.addEventListener('change', visibility);
  Module.postRun = [visibility];
})();
