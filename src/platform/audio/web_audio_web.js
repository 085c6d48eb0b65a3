// Web Audio for WebAudioMixer. The context starts suspended; the page calls
// Module.roadholdResumeAudio() on the first touch or click, as browsers require.
mergeInto(LibraryManager.library, {
  // Filled by roadhold_audio_open: the library's objects are written out as text at link time.
  $RoadholdAudio: { ctx: null, buffers: null, voices: null, gains: null, master: null },

  roadhold_audio_open__deps: ['$RoadholdAudio'],
  roadhold_audio_open: function () {
    var Ctor = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Ctor) return 0;
    try {
      RoadholdAudio.ctx = new Ctor();
    } catch (e) {
      return 0;
    }
    // The same headroom as the desktop's mix: each voice at half its volume, and a limiter on the
    // sum that holds the peaks under -1 dBFS when a busy fight stacks many voices.
    var limiter = RoadholdAudio.ctx.createDynamicsCompressor();
    limiter.threshold.value = -1;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.001;
    limiter.release.value = 0.25;
    limiter.connect(RoadholdAudio.ctx.destination);
    RoadholdAudio.master = limiter;
    RoadholdAudio.buffers = [];
    RoadholdAudio.voices = new Map();
    RoadholdAudio.gains = [];
    Module.roadholdResumeAudio = function () {
      if (RoadholdAudio.ctx.state !== 'running') RoadholdAudio.ctx.resume();
    };
    // The page stills the sound while it is hidden or the game is paused under it.
    Module.roadholdSuspendAudio = function () {
      if (RoadholdAudio.ctx.state === 'running') RoadholdAudio.ctx.suspend();
    };
    Module.roadholdAudioState = function () { return RoadholdAudio.ctx.state; };
    Module.roadholdVoices = function () { return RoadholdAudio.voices.size; };
    return 1;
  },

  roadhold_audio_buffer__deps: ['$RoadholdAudio'],
  roadhold_audio_buffer: function (samples, count, rate) {
    // The samples come as floats already, so the copy is one call and no loop of script.
    var buffer = RoadholdAudio.ctx.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    RoadholdAudio.buffers.push(buffer);
    return RoadholdAudio.buffers.length - 1;
  },

  // A busy fight starts many sounds a second: each voice's gain comes from a pool, wired to the
  // limiter once, and every source shares one ended handler, so a play makes one node only.
  $RoadholdVoice__deps: ['$RoadholdAudio'],
  $RoadholdVoice: {
    gain: function () {
      var gain = RoadholdAudio.gains.pop();
      if (gain) return gain;
      gain = RoadholdAudio.ctx.createGain();
      gain.connect(RoadholdAudio.master);
      return gain;
    },
    release: function (voice, v) {
      RoadholdAudio.voices.delete(voice);
      v.source.onended = null;
      v.source.disconnect();
      RoadholdAudio.gains.push(v.gain);
    },
    ended: function () {
      var v = RoadholdAudio.voices.get(this.roadholdVoice);
      if (v && v.source === this) RoadholdVoice.release(this.roadholdVoice, v);
    },
  },

  roadhold_audio_play__deps: ['$RoadholdAudio', '$RoadholdVoice'],
  roadhold_audio_play: function (voice, buffer, volume, loop) {
    var source = RoadholdAudio.ctx.createBufferSource();
    source.buffer = RoadholdAudio.buffers[buffer];
    if (loop) source.loop = true;
    var gain = RoadholdVoice.gain();
    gain.gain.value = volume * 0.5;
    source.connect(gain);
    source.roadholdVoice = voice;
    source.onended = RoadholdVoice.ended;
    RoadholdAudio.voices.set(voice, { source: source, gain: gain });
    source.start();
  },

  roadhold_audio_volume__deps: ['$RoadholdAudio'],
  roadhold_audio_volume: function (voice, volume) {
    var v = RoadholdAudio.voices.get(voice);
    if (v) v.gain.gain.value = volume * 0.5;
  },

  roadhold_audio_stop__deps: ['$RoadholdAudio', '$RoadholdVoice'],
  roadhold_audio_stop: function (voice) {
    var v = RoadholdAudio.voices.get(voice);
    if (!v) return;
    try { v.source.stop(); } catch (e) {}
    RoadholdVoice.release(voice, v);
  },
});
