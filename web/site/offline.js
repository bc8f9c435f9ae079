// The page's side of the service worker (sw.js): registers it, and when a new version has
// been cached by an earlier visit lets it take over and reloads, before the program starts.
// The version running is thus always one build whole.
const Offline = (() => {
  'use strict';
  const start = async () => {
    if (!('serviceWorker' in navigator)) return false;
    try {
      const reg = await navigator.serviceWorker.register('sw.js');
      const announce = (w) => w && w.addEventListener('statechange', () => {
        if (w.state === 'activated') console.log('[page] offline copy ready');
        if (w.state === 'installed' && navigator.serviceWorker.controller) console.log('[page] a new version is ready for the next start');
        if (w.state === 'redundant') console.log('[page] a version could not be cached; the one before stays');
      });
      announce(reg.installing);
      reg.addEventListener('updatefound', () => announce(reg.installing));
      if (reg.waiting && navigator.serviceWorker.controller) {
        console.log('[page] taking the new version');
        const taken = new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
        reg.waiting.postMessage('take over');
        // A worker that does not answer leaves this version running.
        if (await Promise.race([taken.then(() => true), new Promise((r) => setTimeout(() => r(false), 3000))])) {
          location.reload();
          return true;
        }
      }
    } catch (e) {
      console.warn('[page] no offline copy: ' + e.message);
    }
    return false;
  };
  // Asks the server for a newer build (a browser checks on its own only now and then);
  // called once this visit's files are in, so the two do not compete. Offline: nothing.
  const check = () => {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.getRegistration().then((reg) => reg && reg.update())
      .catch((e) => console.log('[page] no new version checked: ' + e.message));
  };
  return { start, check };
})();
