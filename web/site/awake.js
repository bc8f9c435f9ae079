// Keeps the screen on while the app is in use (the Wake Lock API, where the browser has
// it): a page reading aloud or a game follows a touch by at most a couple of minutes, so
// the lock is held from each touch until two minutes after the last, while the page shows.
const Awake = (() => {
  'use strict';
  const HOLD_MS = 120000;
  let lock = null, asking = false, lastTouch = -Infinity;
  const want = () => !document.hidden && performance.now() - lastTouch < HOLD_MS;
  const check = async () => {
    if (!navigator.wakeLock) return;
    if (want() && !lock && !asking) {
      asking = true;
      try {
        lock = await navigator.wakeLock.request('screen');
        lock.addEventListener('release', () => { lock = null; });
      } catch { /* refused (battery saver, hidden): the screen may sleep */ }
      asking = false;
    } else if (!want() && lock) {
      lock.release();
      lock = null;
    }
  };
  const start = () => {
    const touched = () => { lastTouch = performance.now(); check(); };
    for (const type of ['pointerdown', 'keydown']) document.addEventListener(type, touched, true);
    document.addEventListener('visibilitychange', check);
    setInterval(check, 10000);
  };
  const held = () => lock !== null;
  return { start, held };
})();
