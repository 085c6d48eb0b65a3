// Web Audio for WebAudioMixer. The context starts suspended; the page calls
// Module.roadholdResumeAudio() on the first touch or click, as browsers require.
mergeInto(LibraryManager.library, {
  // Filled by roadhold_audio_open: the library's objects are written out as text at link time.
  $RoadholdAudio: { ctx: null, buffers: null, voices: null },

  roadhold_audio_open__deps: ['$RoadholdAudio'],
  roadhold_audio_open: function () {
    var Ctor = globalThis.AudioContext || globalThis.webkitAudioContext;
    if (!Ctor) return 0;
    try {
      RoadholdAudio.ctx = new Ctor();
    } catch (e) {
      return 0;
    }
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
    gain.gain.value = volume;
    source.connect(gain).connect(ctx.destination);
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
    if (v) v.gain.gain.value = volume;
  },

  roadhold_audio_stop__deps: ['$RoadholdAudio'],
  roadhold_audio_stop: function (voice) {
    var v = RoadholdAudio.voices.get(voice);
    if (!v) return;
    RoadholdAudio.voices.delete(voice);
    try { v.source.stop(); } catch (e) {}
  },
});
