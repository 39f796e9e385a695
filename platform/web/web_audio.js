// The web backend's sound: Web Audio fed by the game's mixer, started by the first click,
// key or touch the browser counts as the player's. Linked with --js-library beside
// web_canvas.js, whose Module.zuvo counters it keeps up to date (audio state, peak,
// callbacks, latency).
mergeInto(LibraryManager.library, {
  $zuvoAudio: {
    context: null,     // the AudioContext once a click, key or touch allowed sound
    node: null,
  },

  // A ScriptProcessor, as no worker threads are built in: the browser asks for 2048 frames
  // (43 ms) at a time on the main thread between the game's frames, well ahead of the
  // output, so a frame of play never makes it wait.
  zuvo_web_audio_start__deps: ['$zuvoWeb', '$zuvoAudio'],
  zuvo_web_audio_start: function() {
    var stats = zuvoWeb.stats();
    if (zuvoAudio.context) {
      if (zuvoAudio.context.state !== 'running') zuvoAudio.context.resume();
      return;
    }
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    var frames = 2048;
    var audio = new Context({sampleRate: 48000, latencyHint: 'interactive'});
    var node = audio.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(event) {
      var left = event.outputBuffer.getChannelData(0);
      var right = event.outputBuffer.getChannelData(1);
      var count = left.length;
      var samples = _zuvo_web_audio_pull(count);
      stats.audioCallbacks++;
      if (!samples) {
        left.fill(0);
        right.fill(0);
        return;
      }
      var at = samples >> 1, peak = stats.audioPeak;
      for (var i = 0; i < count; ++i, at += 2) {
        var l = HEAP16[at], r = HEAP16[at + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        if (l > peak) peak = l;
        if (-l > peak) peak = -l;
      }
      stats.audioPeak = peak;
    };
    node.connect(audio.destination);
    audio.onstatechange = function() { stats.audioState = audio.state; };
    // Silent while the page is in the background (a phone may stop it itself); back with it.
    document.addEventListener('visibilitychange', function() {
      if (document.hidden) audio.suspend();
      else if (!stats.ended && audio.state !== 'running') audio.resume();
    });
    zuvoAudio.context = audio;
    zuvoAudio.node = node;  // kept so the node is not collected while it plays
    stats.audioState = audio.state;
    stats.audioLatencyMs = 1000 * (frames / audio.sampleRate + (audio.baseLatency || 0) +
                                   (audio.outputLatency || 0));
    audio.resume();
  },
});
