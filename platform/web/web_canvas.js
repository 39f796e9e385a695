// The web backend's canvas and waits: the picture into the page's canvas, animation-frame
// and event waits, the title, the page's own keys, the start and the end. Linked with
// --js-library beside web_audio.js and web_records.js; the page reads its counters from
// Module.zuvo (frames shown, first frame time, audio state, whether the records are kept)
// and is told by Module.onZuvoFirstFrame, Module.onZuvoRecordsLost, by
// Module.onZuvoTextInput when the game waits for a name, by Module.onZuvoWatching what a
// watched run holds, by Module.onZuvoSound the sound's mute and volume, and by
// Module.onZuvoEnd how the game ended.
mergeInto(LibraryManager.library, {
  $zuvoWeb: {
    imageData: null,   // the canvas picture over the wasm memory, remade when that moves
    woken: 0,          // when the last frame wait ended (for the game's work a frame)
    eventWake: null,   // resumes the game waiting for an event
    context2d: null,
    stats: function() {
      if (!Module['zuvo']) {
        Module['zuvo'] = {frames: 0, firstFrameMs: 0, startedMs: 0, mainMs: 0, mountedMs: 0, workMs: 0,
                          waits: 0, audioState: 'none', audioPeak: 0, audioCallbacks: 0,
                          audioLatencyMs: 0, ended: false, exitCode: 0, recordsKept: true,
                          persistAsked: false, persisted: false};
      }
      return Module['zuvo'];
    },
  },

  zuvo_web_canvas_show__deps: ['$zuvoWeb'],
  zuvo_web_canvas_show: function(rgba, width, height) {
    var canvas = Module['canvas'];
    if (!zuvoWeb.context2d) {
      zuvoWeb.context2d = canvas.getContext('2d', {alpha: false});
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var image = zuvoWeb.imageData;
    if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== rgba ||
        image.width !== width || image.height !== height) {
      image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                            width, height);
      zuvoWeb.imageData = image;
    }
    zuvoWeb.context2d.putImageData(image, 0, 0);
    var stats = zuvoWeb.stats();
    if (zuvoWeb.woken) stats.workMs += performance.now() - zuvoWeb.woken;
    zuvoWeb.woken = 0;
    if (stats.frames++ === 0) {
      stats.firstFrameMs = performance.now();
      if (Module['onZuvoFirstFrame']) Module['onZuvoFirstFrame']();
    }
  },

  zuvo_web_frame_wait__deps: ['$zuvoWeb'],
  zuvo_web_frame_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      requestAnimationFrame(function(time) {
        zuvoWeb.stats().waits++;
        zuvoWeb.woken = performance.now();
        wakeUp(time);
      });
    });
  },

  zuvo_web_event_wait__deps: ['$zuvoWeb'],
  zuvo_web_event_wait: function() {
    return Asyncify.handleSleep(function(wakeUp) { zuvoWeb.eventWake = wakeUp; });
  },

  // Called from an event handler, itself running in the wasm code: the waiting game goes on
  // from a task of its own, after the handler has returned.
  zuvo_web_event_signal__deps: ['$zuvoWeb'],
  zuvo_web_event_signal: function() {
    var wake = zuvoWeb.eventWake;
    if (!wake) return;
    zuvoWeb.eventWake = null;
    setTimeout(wake, 0);
  },

  zuvo_web_title: function(text) {
    document.title = UTF8ToString(text);
  },

  zuvo_web_settings_read: function(text, size) {
    var stored = '';
    try {
      stored = localStorage.getItem('zuvo.settings') || '';
    } catch (error) {
      console.warn('zuvo: settings not read: ' + error);
    }
    return stringToUTF8(stored, text, size);
  },

  zuvo_web_settings_write: function(text) {
    try {
      localStorage.setItem('zuvo.settings', UTF8ToString(text));
    } catch (error) {
      console.warn('zuvo: settings not kept: ' + error);
    }
  },

  zuvo_web_text_input: function(wanted) {
    if (Module['onZuvoTextInput']) Module['onZuvoTextInput'](!!wanted);
  },

  zuvo_web_watching: function(score, floor, round) {
    if (Module['onZuvoWatching']) Module['onZuvoWatching'](score, floor, round);
  },

  zuvo_web_sound_show: function(muted, volume, steps) {
    if (Module['onZuvoSound']) Module['onZuvoSound'](!!muted, volume, steps);
  },

  zuvo_web_tell: function(text) {
    var line = UTF8ToString(text);
    if (Module['onZuvoTell']) Module['onZuvoTell'](line);
    else console.warn('zuvo: ' + line);
  },

  zuvo_web_canvas_place: function(left, top) {
    var rect = Module['canvas'].getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },

  // The page's own keys (its keyboard field and buttons), code and key as a KeyboardEvent
  // names them, and its speaker button (Module.zuvoMuteToggle). Called straight, not by
  // ccall, which takes the game's Asyncify sleep for its own call's.
  zuvo_web_page_keys: function() {
    Module['zuvoMuteToggle'] = function() { _zuvo_web_mute_toggle(); };
    Module['zuvoKeyPress'] = function(code, key) {
      var top = stackSave();
      _zuvo_web_key_press(allocateUTF8OnStack(code), allocateUTF8OnStack(key));
      stackRestore(top);
    };
  },

  zuvo_web_started__deps: ['$zuvoWeb'],
  zuvo_web_started: function() {
    zuvoWeb.stats().startedMs = performance.now();
  },

  zuvo_web_ended__deps: ['$zuvoWeb', '$zuvoRecords', '$zuvoAudio'],
  zuvo_web_ended: function(code, reportText) {
    var report = reportText ? UTF8ToString(reportText) : '';
    zuvoRecords.stored.push(function() {
      var stats = zuvoWeb.stats();
      stats.ended = true;
      stats.exitCode = code;
      if (zuvoAudio.context) zuvoAudio.context.suspend();
      if (document.pointerLockElement) document.exitPointerLock();
      if (Module['onZuvoEnd']) Module['onZuvoEnd'](code, report);
    });
    zuvoRecords.store();
  },
});
