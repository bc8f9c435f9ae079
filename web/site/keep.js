// The app's data folder (recordings, their word times, the preference, the analytics
// queue) kept in the browser's IndexedDB: loaded before the program starts, written back
// after every finished write. The program writes each file beside its place and renames
// it over the old one, so a flush after the rename carries a whole file, and a tab closed
// before it leaves the old one, whole, in the store.
const Keep = (() => {
  'use strict';
  const folder = '/data';
  let M = null, busy = false, again = false, flushes = 0, failures = 0, lastFailure = '', broken = '';

  const warn = (message) => {
    if (M.calledRun) M.ccall('browser_warn', null, ['string'], [message]);
    else (M.pendingWarnings = M.pendingWarnings || []).push(message);
  };
  const reason = (err) => err && err.errno !== undefined ? `error ${err.errno}` : (err && (err.message || err.name)) || String(err);
  const failed = (what, err) => {
    const why = reason(err);
    // One warning for each new kind of failure, not one a write.
    if (why !== broken) warn(`cannot ${what} the data folder in the browser's storage: ${why}`);
    broken = why;
  };

  // Writes what changed since the last flush; one at a time, the next gathering what came meanwhile.
  const flush = () => {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    M.FS.syncfs(false, (err) => {
      busy = false;
      if (err) {
        // A file renamed or removed while the flush read the folder fails that flush; the
        // next one, a moment later, finds the folder as it now is. The same failure twice
        // running is a real fault (a race between two of those is not a second one).
        failures = reason(err) === lastFailure ? failures + 1 : 1;
        lastFailure = reason(err);
        if (failures >= 2) failed('keep', err);
        else setTimeout(flush, 100);
      } else {
        failures = 0;
        lastFailure = '';
        broken = '';
        flushes++;
        if (flushes === 1) askToPersist();
        console.log('[page] data kept');
      }
      if (again) {
        again = false;
        flush();
      }
    });
  };
  const inFolder = (p) => typeof p === 'string' && (p === folder || p.startsWith(folder + '/'));

  // A write is finished when its file closes, is renamed into place or is removed. A file
  // written beside its place (NAME.part, NAME.tmp) is finished by its rename: kept at its
  // close it would only be stored to be deleted a moment later (a minute's recording is
  // 2.6 MB, copied on the page's thread).
  const temporary = (p) => /\.(part|tmp)$/.test(p);
  const watch = (FS) => {
    const wrap = (name, finished) => {
      const original = FS[name];
      FS[name] = function (...args) {
        const result = original.apply(this, args);
        if (finished(...args)) flush();
        return result;
      };
    };
    wrap('close', (stream) => inFolder(stream.path) && (stream.flags & 3) !== 0 && !temporary(stream.path));  // opened to write
    wrap('rename', (from, to) => inFolder(from) || inFolder(to));
    wrap('unlink', inFolder);
    wrap('rmdir', inFolder);
  };

  // Once there is something to keep: the browser is asked not to evict it under pressure.
  const askToPersist = () => {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then((granted) => console.log(`[page] storage persistent: ${granted}`), () => {});
  };

  // Emscripten's IDBFS misses a write the browser aborts (a full store aborts it at commit)
  // and takes a failed request for none: its flush would never end, or end as if kept.
  // Either now ends the flush as a failure.
  const hearFailures = (IDBFS) => {
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      let called = false;
      const once = (err) => {
        if (!called) callback(err);
        called = true;
      };
      const db = src.type === 'remote' ? src.db : dst.db;
      db.transaction = function (...args) {
        const tx = Object.getPrototypeOf(db).transaction.apply(this, args);
        tx.addEventListener('error', (e) => once(e.target.error || tx.error || new Error('a write failed')));
        tx.addEventListener('abort', () => once(tx.error || new Error('the write was aborted')));
        return tx;
      };
      try {
        reconcile(src, dst, once);
      } finally {
        delete db.transaction;
      }
    };
  };

  const load = (Module) => new Promise((resolve) => {
    M = Module;
    const FS = M.FS;
    FS.mkdir(folder);
    hearFailures(FS.filesystems.IDBFS);
    try {
      FS.mount(FS.filesystems.IDBFS, {}, folder);
    } catch (e) {
      failed('open', e);
      return resolve();
    }
    FS.syncfs(true, (err) => {
      if (err) failed('load', err);
      watch(FS);
      resolve();
    });
  });
  const state = () => ({ flushes, busy: busy || again || failures > 0, broken });
  return { folder, load, flush, state };
})();
