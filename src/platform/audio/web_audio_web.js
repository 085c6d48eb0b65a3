// Web Audio for WebAudioMixer. The context starts suspended; the page calls
// Module.roadholdResumeAudio() on the first touch or click, as browsers require.
mergeInto(LibraryManager.library, {
  // Filled by roadhold_audio_open: the library's objects are written out as text at link time.
  $RoadholdAudio: { ctx: null, buffers: null, voices: null, master: null },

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
    var buffer = RoadholdAudio.ctx.createBuffer(1, count, rate);
    var data = buffer.getChannelData(0);
    var pcm = HEAP16.subarray(samples >> 1, (samples >> 1) + count);
    for (var i = 0; i < count; i++) data[i] = pcm[i] / 32768;
    RoadholdAudio.buffers.push(buffer);
    return RoadholdAudio.buffers.length - 1;
  },

  roadhold_audio_play__deps: ['$RoadholdAudio'],
  roadhold_audio_play: function (voice, buffer, volume, loop) {
    var ctx = RoadholdAudio.ctx;
    var source = ctx.createBufferSource();
    source.buffer = RoadholdAudio.buffers[buffer];
    source.loop = !!loop;
    var gain = ctx.createGain();
    gain.gain.value = volume * 0.5;
    source.connect(gain).connect(RoadholdAudio.master);
    source.onended = function () {
      var v = RoadholdAudio.voices.get(voice);
      if (v && v.source === source) RoadholdAudio.voices.delete(voice);
    };
    RoadholdAudio.voices.set(voice, { source: source, gain: gain });
    source.start();
  },

  roadhold_audio_volume__deps: ['$RoadholdAudio'],
  roadhold_audio_volume: function (voice, volume) {
    var v = RoadholdAudio.voices.get(voice);
    if (v) v.gain.gain.value = volume * 0.5;
  },

  roadhold_audio_stop__deps: ['$RoadholdAudio'],
  roadhold_audio_stop: function (voice) {
    var v = RoadholdAudio.voices.get(voice);
    if (!v) return;
    RoadholdAudio.voices.delete(voice);
    try { v.source.stop(); } catch (e) {}
  },
});
