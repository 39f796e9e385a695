// The web backend's JavaScript half: the canvas, animation-frame waits, Web Audio fed by
// the game's mixer, and the record files kept in IndexedDB. Linked with --js-library; the
// page reads its counters from Module.zuvo (frames shown, first frame time, audio state).
mergeInto(LibraryManager.library, {
  $zuvoWeb: {
    imageData: null,   // the canvas picture over the wasm memory, remade when that moves
    woken: 0,          // when the last frame wait ended (for the game's work a frame)
    eventWake: null,   // resumes the game waiting for an event
    context2d: null,
    audio: null,       // the AudioContext once a click, key or touch allowed sound
    storeDirty: false, // a stored file changed since the last store
    storing: false,    // a store is running
    stored: [],        // callbacks waiting until the stored files are written
    folder: '',
    dataNames: {},     // the packed data files' paths in the folder (never stored)
    stats: function() {
      if (!Module['zuvo']) {
        Module['zuvo'] = {frames: 0, firstFrameMs: 0, mainMs: 0, mountedMs: 0, workMs: 0,
                          waits: 0, audioState: 'none', audioPeak: 0, audioCallbacks: 0,
                          audioLatencyMs: 0, ended: false, exitCode: 0};
      }
      return Module['zuvo'];
    },
    store: function() {
      if (zuvoWeb.storing) return;
      if (!zuvoWeb.storeDirty) {
        var waiting = zuvoWeb.stored;
        zuvoWeb.stored = [];
        waiting.forEach(function(done) { done(); });
        return;
      }
      zuvoWeb.storeDirty = false;
      zuvoWeb.storing = true;
      FS.syncfs(false, function(error) {
        zuvoWeb.storing = false;
        if (error) console.warn('zuvo: records not stored: ' + error);
        zuvoWeb.store();
      });
    },
    inFolder: function(path) {
      return typeof path === 'string' && path.indexOf(zuvoWeb.folder + '/') === 0 &&
             !zuvoWeb.dataNames[path];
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

  zuvo_web_canvas_place: function(left, top) {
    var rect = Module['canvas'].getBoundingClientRect();
    HEAPF64[left >> 3] = rect.left;
    HEAPF64[top >> 3] = rect.top;
  },

  // The page's own keys (its keyboard field and buttons), code and key as a KeyboardEvent
  // names them. Called straight, not by ccall, which takes the game's Asyncify sleep for
  // its own call's.
  zuvo_web_page_keys__deps: ['$allocateUTF8OnStack'],
  zuvo_web_page_keys: function() {
    Module['zuvoKeyPress'] = function(code, key) {
      var top = stackSave();
      _zuvo_web_key_press(allocateUTF8OnStack(code), allocateUTF8OnStack(key));
      stackRestore(top);
    };
  },

  // A ScriptProcessor, as no worker threads are built in: the browser asks for 2048 frames
  // (43 ms) at a time on the main thread between the game's frames, well ahead of the
  // output, so a frame of play never makes it wait.
  zuvo_web_audio_start__deps: ['$zuvoWeb'],
  zuvo_web_audio_start: function() {
    var stats = zuvoWeb.stats();
    if (zuvoWeb.audio) {
      if (zuvoWeb.audio.state !== 'running') zuvoWeb.audio.resume();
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
    // A phone stops the sound of a page in the background; it comes back with the page.
    document.addEventListener('visibilitychange', function() {
      if (!document.hidden && !stats.ended && audio.state !== 'running') audio.resume();
    });
    zuvoWeb.audio = audio;
    zuvoWeb.audioNode = node;  // kept so the node is not collected while it plays
    stats.audioState = audio.state;
    stats.audioLatencyMs = 1000 * (frames / audio.sampleRate + (audio.baseLatency || 0) +
                                   (audio.outputLatency || 0));
    audio.resume();
  },

  // The data files are copied in after the stored ones are loaded and are left out of every
  // store (a filter on IDBFS's list of what is here), so a new build's pictures are always
  // the ones played and the records are never hidden by a copy.
  zuvo_web_records_mount__deps: ['$zuvoWeb', '$FS', '$MEMFS', '$IDBFS', '$PATH_FS'],
  zuvo_web_records_mount: function(folderPath, dataPath) {
    var folder = UTF8ToString(folderPath), data = UTF8ToString(dataPath);
    zuvoWeb.stats().mainMs = performance.now();
    return Asyncify.handleSleep(function(wakeUp) {
      zuvoWeb.folder = folder;
      var names = FS.readdir(data).filter(function(name) {
        return name !== '.' && name !== '..';
      });
      names.forEach(function(name) { zuvoWeb.dataNames[folder + '/' + name] = true; });
      var localSet = IDBFS.getLocalSet;
      IDBFS.getLocalSet = function(mount, callback) {
        localSet(mount, function(error, set) {
          if (set) Object.keys(zuvoWeb.dataNames).forEach(function(path) {
            delete set.entries[path];
          });
          callback(error, set);
        });
      };
      // Every close of a file written in the folder, rename and removal there marks it for
      // the next store (after the frame: records_flush).
      var close = FS.close, rename = FS.rename, unlink = FS.unlink;
      FS.close = function(stream) {
        var written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        var path = stream.path;
        close(stream);
        if (written && zuvoWeb.inFolder(path)) zuvoWeb.storeDirty = true;
      };
      FS.rename = function(from, to) {
        rename(from, to);
        if (zuvoWeb.inFolder(PATH_FS.resolve(to))) zuvoWeb.storeDirty = true;
      };
      FS.unlink = function(path) {
        unlink(path);
        if (zuvoWeb.inFolder(PATH_FS.resolve(path))) zuvoWeb.storeDirty = true;
      };
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      FS.syncfs(true, function(error) {
        if (error) console.warn('zuvo: stored records not read: ' + error);
        // The copies share the packed files' bytes (the game only reads them).
        names.forEach(function(name) {
          var packed = FS.lookupPath(data + '/' + name).node;
          var bytes = MEMFS.getFileDataAsTypedArray(packed);
          FS.writeFile(folder + '/' + name, bytes, {canOwn: true});
        });
        FS.chdir(folder);
        zuvoWeb.stats().mountedMs = performance.now();
        wakeUp();
      });
    });
  },

  zuvo_web_records_flush__deps: ['$zuvoWeb'],
  zuvo_web_records_flush: function() {
    if (zuvoWeb.storeDirty) zuvoWeb.store();
  },

  zuvo_web_ended__deps: ['$zuvoWeb'],
  zuvo_web_ended: function(code) {
    zuvoWeb.stored.push(function() {
      var stats = zuvoWeb.stats();
      stats.ended = true;
      stats.exitCode = code;
      if (zuvoWeb.audio) zuvoWeb.audio.suspend();
      if (document.pointerLockElement) document.exitPointerLock();
      if (Module['onZuvoEnd']) Module['onZuvoEnd'](code);
    });
    zuvoWeb.store();
  },
});
