// The page's side of the service worker (sw.js): registers it, and when a new version has
// been cached by an earlier visit lets it take over and reloads, before the program starts.
// The version running is thus always one build whole; the worker answers a page from the
// build it started with for as long as it stays open (web/service_worker.js).
const Offline = (() => {
  'use strict';
  // A new version takes over once the old one has answered what this page already asked
  // for (its program, its threads): under load that can take seconds.
  const TAKE_OVER_MS = 30000;
  const CHECK_EVERY_MS = 3600 * 1000;
  let lastCheck = -Infinity;

  const heard = new WeakSet();
  const announce = (w) => {
    if (!w || heard.has(w)) return;
    heard.add(w);
    let cached = false;
    w.addEventListener('statechange', () => {
      if (w.state === 'installed') {
        cached = true;
        if (navigator.serviceWorker.controller) console.log('[page] a new version is ready for the next start');
      }
      if (w.state === 'activated') console.log('[page] offline copy ready');
      // Replaced by a newer one is not a failure.
      if (w.state === 'redundant' && !cached) console.log('[page] a version could not be cached; the one before stays');
    });
  };

  // Resolves to true when the page reloads into a newer version. Registering is not waited
  // for: with a worker there already Chromium takes more than a second to answer it, and
  // the page's start needs only to know whether a newer version waits.
  const start = async () => {
    if (!('serviceWorker' in navigator)) return false;
    navigator.serviceWorker.addEventListener('message', (e) => {
      if (e.data && e.data.notCached) console.log('[page] the new version could not be cached: ' + e.data.notCached);
    });
    navigator.serviceWorker.startMessages();
    // sw.js is how a new build is found: never taken from the browser's HTTP cache.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then((reg) => {
      announce(reg.installing);
      reg.addEventListener('updatefound', () => announce(reg.installing));
    }, (e) => console.warn('[page] no offline copy: ' + e.message));
    // Only a page that a worker answered can have a newer version waiting.
    if (!navigator.serviceWorker.controller) return false;
    try {
      const reg = await navigator.serviceWorker.getRegistration();
      if (reg && reg.waiting) {
        console.log('[page] taking the new version');
        const taken = new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
        reg.waiting.postMessage('take over');
        // A worker that does not answer leaves this version running.
        if (await Promise.race([taken.then(() => true), new Promise((r) => setTimeout(() => r(false), TAKE_OVER_MS))])) {
          location.reload();
          return true;
        }
        console.log('[page] the new version did not take over in time; this one runs');
      }
    } catch (e) {
      console.warn('[page] no new version looked for: ' + e.message);
    }
    return false;
  };

  // Asks the server for a newer build: a browser looks on its own only about once a day.
  // Called once this visit's files are in, so the two do not compete, and again when an app
  // left open for long is shown. Offline: nothing.
  const check = () => {
    if (!('serviceWorker' in navigator)) return;
    lastCheck = performance.now();
    navigator.serviceWorker.getRegistration().then((reg) => reg && reg.update())
      .catch((e) => console.log('[page] no new version checked: ' + e.message));
  };
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden && lastCheck >= 0 && performance.now() - lastCheck > CHECK_EVERY_MS) check();
  });
  return { start, check };
})();
