// The web backend's JavaScript half: the canvas, animation-frame waits, Web Audio fed by
// the game's mixer, and the record files kept in IndexedDB. Linked with --js-library; the
// page reads its counters from Module.zuvo (frames shown, first frame time, audio state,
// whether the records are kept) and is told by Module.onZuvoRecordsLost when they are not.
mergeInto(LibraryManager.library, {
  $zuvoWeb: {
    imageData: null,   // the canvas picture over the wasm memory, remade when that moves
    woken: 0,          // when the last frame wait ended (for the game's work a frame)
    eventWake: null,   // resumes the game waiting for an event
    context2d: null,
    audio: null,       // the AudioContext once a click, key or touch allowed sound
    changed: {},       // paths in the folder written, renamed or removed since the last store
    database: null,    // the records' IndexedDB database once read; null while it fails
    storing: 0,        // stores begun and not yet finished
    unsure: {},        // paths in a store not yet finished: how many such stores
    tab: Math.random().toString(36).slice(2),  // this page's own name among the open tabs
    stored: [],        // callbacks waiting until the stored files are written
    persistAsked: false,
    refreshing: false, // a better stored record is being copied in (not a change to store)
    folder: '',
    dataNames: {},     // the packed data files' paths in the folder (never stored)
    stats: function() {
      if (!Module['zuvo']) {
        Module['zuvo'] = {frames: 0, firstFrameMs: 0, startedMs: 0, mainMs: 0, mountedMs: 0, workMs: 0,
                          waits: 0, audioState: 'none', audioPeak: 0, audioCallbacks: 0,
                          audioLatencyMs: 0, ended: false, exitCode: 0, recordsKept: true,
                          persistAsked: false, persisted: false};
      }
      return Module['zuvo'];
    },
    // Storage missing or failing (a private mode, a full quota): the game plays on with its
    // records in memory, and the page says they will not be kept.
    recordsLost: function(error) {
      console.warn('zuvo: records not kept: ' + error);
      zuvoWeb.database = null;
      var stats = zuvoWeb.stats();
      if (!stats.recordsKept) return;
      stats.recordsKept = false;
      if (Module['onZuvoRecordsLost']) Module['onZuvoRecordsLost']();
    },
    // A record file holds a best value, a little-endian int32, first; an empty file holds none.
    recordValue: function(bytes) {
      if (!bytes || bytes.length < 4) return -Infinity;
      return new DataView(bytes.buffer, bytes.byteOffset, 4).getInt32(0, true);
    },
    // Every change since the last store in one transaction, begun before this returns, so a
    // page being hidden or closed has its records on their way. Another tab may have stored a
    // better record meanwhile: that one stays, and becomes this tab's file too.
    store: function() {
      var paths = Object.keys(zuvoWeb.changed);
      zuvoWeb.changed = {};
      if (!paths.length || !zuvoWeb.database) return zuvoWeb.storeSettled();
      var transaction;
      try {
        transaction = zuvoWeb.database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (error) {
        zuvoWeb.recordsLost(error);
        return zuvoWeb.storeSettled();
      }
      var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var outcome = {recordStored: false};
      paths.forEach(function(path) {
        zuvoWeb.unsure[path] = (zuvoWeb.unsure[path] || 0) + 1;
        zuvoWeb.storeOne(files, path, outcome);
      });
      ++zuvoWeb.storing;
      function finished() {
        --zuvoWeb.storing;
        paths.forEach(function(path) {
          if (!--zuvoWeb.unsure[path]) delete zuvoWeb.unsure[path];
        });
      }
      transaction.oncomplete = function() {
        finished();
        if (outcome.recordStored) zuvoWeb.persistAsk();
        zuvoWeb.storeSettled();
      };
      transaction.onabort = function() {
        finished();
        zuvoWeb.recordsLost(transaction.error);
        zuvoWeb.storeSettled();
      };
    },
    storeOne: function(files, path, outcome) {
      if (!FS.analyzePath(path).exists) {
        files.delete(path);
        return;
      }
      IDBFS.loadLocalEntry(path, function(error, entry) {
        if (error) return;
        var request = files.get(path);
        request.onsuccess = function() {
          var kept = request.result, value = zuvoWeb.recordValue(entry.contents);
          if (!kept || zuvoWeb.recordValue(kept.contents) <= value) {
            files.put(entry, path);
            if (value > -Infinity) outcome.recordStored = true;
            return;
          }
          zuvoWeb.refreshing = true;
          FS.writeFile(path, kept.contents);
          zuvoWeb.refreshing = false;
        };
      });
    },
    // A closing page cannot wait for a read to compare: what it has not surely stored goes in
    // blind, under a name of this tab's own (<path>.closed-<tab>) that overwrites no one's
    // record; the next page to start takes the better of the two (closedMerge).
    storeClosing: function() {
      var paths = Object.keys(zuvoWeb.changed).concat(Object.keys(zuvoWeb.unsure));
      zuvoWeb.changed = {};
      if (!paths.length || !zuvoWeb.database) return;
      try {
        var transaction = zuvoWeb.database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
        paths.forEach(function(path) {
          if (!FS.analyzePath(path).exists) return;
          IDBFS.loadLocalEntry(path, function(error, entry) {
            if (!error) files.put(entry, path + '.closed-' + zuvoWeb.tab);
          });
        });
        if (transaction.commit) transaction.commit();
      } catch (error) {  // the page is going: nothing is left to tell
      }
    },
    closedMerge: function() {
      FS.readdir(zuvoWeb.folder).forEach(function(name) {
        var closed = /^(.+)\.closed-[0-9a-z]+$/.exec(name);
        if (!closed) return;
        var path = zuvoWeb.folder + '/' + name, record = zuvoWeb.folder + '/' + closed[1];
        var bytes = FS.readFile(path);
        var held = FS.analyzePath(record).exists ? FS.readFile(record) : null;
        if (zuvoWeb.recordValue(bytes) > zuvoWeb.recordValue(held)) FS.writeFile(record, bytes);
        FS.unlink(path);
      });
    },
    storeSettled: function() {
      if (zuvoWeb.storing) return;
      var waiting = zuvoWeb.stored;
      zuvoWeb.stored = [];
      waiting.forEach(function(done) { done(); });
    },
    // Once a record is stored, the browser is asked to keep the storage when space runs low.
    persistAsk: function() {
      var storage = navigator.storage;
      if (zuvoWeb.persistAsked || !storage || !storage.persist) return;
      zuvoWeb.persistAsked = true;
      var stats = zuvoWeb.stats();
      stats.persistAsked = true;
      storage.persisted().then(function(persisted) {
        return persisted || storage.persist();
      }).then(function(persisted) { stats.persisted = persisted; }, function() {});
    },
    changeNote: function(path) {
      if (typeof path === 'string' && path.indexOf(zuvoWeb.folder + '/') === 0 &&
          !zuvoWeb.dataNames[path] && !zuvoWeb.refreshing) {
        zuvoWeb.changed[path] = true;
      }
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
  // names them. Called straight, not by ccall, which takes the game's Asyncify sleep for
  // its own call's.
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

  // The data files are copied in after the stored ones are loaded and are never stored, so
  // a new build's pictures are always the ones played and the records are never hidden by a
  // copy.
  zuvo_web_started__deps: ['$zuvoWeb'],
  zuvo_web_started: function() {
    zuvoWeb.stats().startedMs = performance.now();
  },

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
      // Every close of a file written in the folder, rename and removal there is noted for
      // the next store (after the frame: records_flush; or when the page is hidden or closed).
      var close = FS.close, rename = FS.rename, unlink = FS.unlink;
      FS.close = function(stream) {
        var written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        var path = stream.path;
        close(stream);
        if (written) zuvoWeb.changeNote(path);
      };
      FS.rename = function(from, to) {
        rename(from, to);
        zuvoWeb.changeNote(PATH_FS.resolve(from));
        zuvoWeb.changeNote(PATH_FS.resolve(to));
      };
      FS.unlink = function(path) {
        unlink(path);
        zuvoWeb.changeNote(PATH_FS.resolve(path));
      };
      // A file's sync (the platform syncs a record before renaming it into place) would store
      // the whole folder by Emscripten's own rules, the packed files and older records over
      // another tab's better ones included: the records go by store() alone, after the frame.
      var syncfs = IDBFS.syncfs;
      IDBFS.syncfs = function(mount, populate, done) {
        if (populate) syncfs(mount, populate, done);
        else done(null);
      };
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'hidden') zuvoWeb.store();
      });
      window.addEventListener('pagehide', zuvoWeb.storeClosing);
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      function mounted(error) {
        if (error) {
          zuvoWeb.recordsLost(error);
        } else {
          zuvoWeb.database = IDBFS.dbs[folder];
          zuvoWeb.closedMerge();
        }
        // The copies share the packed files' bytes (the game only reads them).
        names.forEach(function(name) {
          var packed = FS.lookupPath(data + '/' + name).node;
          var bytes = MEMFS.getFileDataAsTypedArray(packed);
          FS.writeFile(folder + '/' + name, bytes, {canOwn: true});
        });
        FS.chdir(folder);
        zuvoWeb.stats().mountedMs = performance.now();
        wakeUp();
      }
      // Emscripten's IndexedDB file system aborts the program when there is no IndexedDB.
      var present = false;
      try {
        present = !!window.indexedDB;
      } catch (error) {  // a browser whose indexedDB itself throws
      }
      if (present) FS.syncfs(true, mounted);
      else mounted(new Error('no IndexedDB'));
    });
  },

  zuvo_web_records_flush__deps: ['$zuvoWeb'],
  zuvo_web_records_flush: function() {
    zuvoWeb.store();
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
