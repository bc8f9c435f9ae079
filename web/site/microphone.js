// The microphone for the program (engine/platform/browser/browser_microphone.cpp): the
// browser's getUserMedia, heard by an audio context of the recording's own rate (the
// browser resamples), as 16-bit samples queued until the program reads them each frame.
// Permission is asked on the first open (the first press of record); a refusal comes
// after open has returned, and is failed() from then on.
const Microphone = (() => {
  'use strict';
  let state = 'closed', why = '', chunks = [], turn = 0;
  let ctx = null, stream = null, node = null;

  const stopCapture = () => {
    turn++;
    if (stream) stream.getTracks().forEach((t) => t.stop());
    if (node) node.disconnect();
    if (ctx) ctx.close().catch(() => {});
    ctx = stream = node = null;
  };
  const open = (rate) => {
    stopCapture();
    chunks = [];
    why = '';
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      why = 'this browser gives the page no microphone';
      return false;
    }
    try {
      ctx = new AudioContext({ sampleRate: rate });
    } catch (e) {
      why = e.message;
      return false;
    }
    const mine = ++turn;
    state = 'asking';
    navigator.mediaDevices.getUserMedia({
      audio: { channelCount: 1, echoCancellation: false, noiseSuppression: false, autoGainControl: false },
    }).then((s) => {
      if (mine !== turn) return s.getTracks().forEach((t) => t.stop());
      stream = s;
      const source = ctx.createMediaStreamSource(s);
      node = ctx.createScriptProcessor(2048, 1, 1);
      node.onaudioprocess = (e) => {
        if (mine !== turn) return;
        const f = e.inputBuffer.getChannelData(0);
        const out = new Int16Array(f.length);
        for (let i = 0; i < f.length; i++) out[i] = Math.max(-32768, Math.min(32767, Math.round(f[i] * 32767)));
        chunks.push(out);
      };
      // Heard by nothing: a processor runs only while it leads to the output.
      const mute = ctx.createGain();
      mute.gain.value = 0;
      source.connect(node);
      node.connect(mute);
      mute.connect(ctx.destination);
      ctx.resume();
      state = 'on';
    }, (e) => {
      if (mine !== turn) return;
      state = 'failed';
      why = e.name === 'NotAllowedError' ? 'permission refused' : e.name === 'NotFoundError' ? 'no microphone' : (e.message || e.name);
      stopCapture();
    });
    return true;
  };
  // Copies up to `max` waiting samples to `heap` (the program's memory as 16-bit words, as
  // it is now: a grown memory has new views) at byte `ptr`; how many.
  const read = (heap, ptr, max) => {
    let n = 0;
    while (chunks.length && n < max) {
      const c = chunks[0];
      const take = Math.min(c.length, max - n);
      heap.set(c.subarray(0, take), (ptr >> 1) + n);
      n += take;
      if (take === c.length) chunks.shift();
      else chunks[0] = c.subarray(take);
    }
    return n;
  };
  // What was captured before closing can still be read.
  const close = () => {
    stopCapture();
    if (state !== 'failed') state = 'closed';
  };
  return { open, read, close, failed: () => state === 'failed', error: () => why, state: () => state };
})();
