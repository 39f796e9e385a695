// The web backend's record files: the game's folder kept in IndexedDB, every change stored
// after the frame it was made in, and a better record another tab stored kept over a worse
// one, with the run that set it. Linked with --js-library beside web_canvas.js, whose
// Module.zuvo counters say whether the records are kept (Module.onZuvoRecordsLost tells the
// page when they are not, Module.onZuvoRecordBeaten when another tab holds a better record).
mergeInto(LibraryManager.library, {
  $zuvoRecords__deps: ['$zuvoWeb'],
  $zuvoRecords: {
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
    // Storage missing or failing (a private mode, a full quota): the game plays on with its
    // records in memory, and the page says they will not be kept.
    recordsLost: function(error) {
      console.warn('zuvo: records not kept: ' + error);
      zuvoRecords.database = null;
      var stats = zuvoWeb.stats();
      if (!stats.recordsKept) return;
      stats.recordsKept = false;
      if (Module['onZuvoRecordsLost']) Module['onZuvoRecordsLost']();
    },
    // A record file holds a best value, a little-endian int32, first; an empty file holds none.
    // The run that set it lies beside it, the record's path with ".run" (partner).
    recordValue: function(bytes) {
      if (!bytes || bytes.length < 4) return -Infinity;
      return new DataView(bytes.buffer, bytes.byteOffset, 4).getInt32(0, true);
    },
    isRun: function(path) { return /\.run$/.test(path); },
    exists: function(path) { return FS.analyzePath(path).exists; },
    // A record and its run go together: a run whose record is here is stored, and taken
    // from another tab, with its record alone, never by itself.
    recordOf: function(path) {
      var record = path.slice(0, -4);
      return zuvoRecords.isRun(path) && zuvoRecords.exists(record) ? record : null;
    },
    partner: function(path) {
      return zuvoRecords.isRun(path) ? zuvoRecords.recordOf(path) : path + '.run';
    },
    // The paths to store for these changes: a changed run's record in its place.
    storeUnits: function(paths) {
      var units = {};
      paths.forEach(function(path) { units[zuvoRecords.recordOf(path) || path] = true; });
      return Object.keys(units);
    },
    // Every change since the last store in one transaction, begun before this returns, so a
    // page being hidden or closed has its records on their way. Another tab may have stored a
    // better record meanwhile: that one stays, with its run, and they become this tab's files.
    store: function() {
      var paths = zuvoRecords.storeUnits(Object.keys(zuvoRecords.changed));
      zuvoRecords.changed = {};
      if (!paths.length || !zuvoRecords.database) return zuvoRecords.storeSettled();
      var transaction;
      try {
        transaction = zuvoRecords.database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (error) {
        zuvoRecords.recordsLost(error);
        return zuvoRecords.storeSettled();
      }
      var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
      var outcome = {recordStored: false};
      paths.forEach(function(path) {
        zuvoRecords.unsure[path] = (zuvoRecords.unsure[path] || 0) + 1;
        zuvoRecords.storeOne(files, path, outcome);
      });
      ++zuvoRecords.storing;
      function finished() {
        --zuvoRecords.storing;
        paths.forEach(function(path) {
          if (!--zuvoRecords.unsure[path]) delete zuvoRecords.unsure[path];
        });
      }
      transaction.oncomplete = function() {
        finished();
        if (outcome.recordStored) zuvoRecords.persistAsk();
        zuvoRecords.storeSettled();
      };
      transaction.onabort = function() {
        finished();
        zuvoRecords.recordsLost(transaction.error);
        zuvoRecords.storeSettled();
      };
    },
    storeOne: function(files, path, outcome) {
      if (!zuvoRecords.exists(path)) {
        files.delete(path);
        return;
      }
      var run = zuvoRecords.isRun(path) ? null : path + '.run';
      IDBFS.loadLocalEntry(path, function(error, entry) {
        if (error) return;
        if (!run) {  // a run of no record (the last one): the latest is kept
          files.put(entry, path);
          return;
        }
        var request = files.get(path), runRequest = files.get(run);
        runRequest.onsuccess = function() {
          var kept = request.result, value = zuvoRecords.recordValue(entry.contents);
          if (!kept || zuvoRecords.recordValue(kept.contents) <= value) {
            files.put(entry, path);
            if (zuvoRecords.exists(run)) {
              IDBFS.loadLocalEntry(run, function(error, runEntry) {
                if (!error) files.put(runEntry, run);
              });
            }
            if (value > -Infinity) outcome.recordStored = true;
            return;
          }
          zuvoRecords.refreshing = true;
          FS.writeFile(path, kept.contents);
          if (runRequest.result) FS.writeFile(run, runRequest.result.contents);
          zuvoRecords.refreshing = false;
          if (Module['onZuvoRecordBeaten']) Module['onZuvoRecordBeaten'](path);
        };
      });
    },
    // A closing page cannot wait for a read to compare: what it has not surely stored goes in
    // blind, under a name of this tab's own (<path>.closed-<tab>) that overwrites no one's
    // record; the next page to start takes the better of the two (closedMerge).
    storeClosing: function() {
      var paths = Object.keys(zuvoRecords.changed).concat(Object.keys(zuvoRecords.unsure));
      paths = paths.concat(paths.map(zuvoRecords.partner).filter(Boolean));
      zuvoRecords.changed = {};
      if (!paths.length || !zuvoRecords.database) return;
      try {
        var transaction = zuvoRecords.database.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        var files = transaction.objectStore(IDBFS.DB_STORE_NAME);
        paths.forEach(function(path) {
          if (!FS.analyzePath(path).exists) return;
          IDBFS.loadLocalEntry(path, function(error, entry) {
            if (!error) files.put(entry, path + '.closed-' + zuvoRecords.tab);
          });
        });
        if (transaction.commit) transaction.commit();
      } catch (error) {  // the page is going: nothing is left to tell
      }
    },
    // A better closed record comes in with its closed run; a closed run of no record (the
    // last one) comes in as it is.
    closedMerge: function() {
      var folder = zuvoRecords.folder + '/', names = FS.readdir(zuvoRecords.folder);
      names.forEach(function(name) {
        var closed = /^(.+)(\.closed-[0-9a-z]+)$/.exec(name);
        if (!closed) return;
        var path = folder + name, target = folder + closed[1];
        var bytes = FS.readFile(path);
        if (zuvoRecords.isRun(target)) {
          if (!zuvoRecords.exists(target.slice(0, -4))) FS.writeFile(target, bytes);
        } else if (zuvoRecords.recordValue(bytes) >
                   zuvoRecords.recordValue(zuvoRecords.exists(target) ? FS.readFile(target) : null)) {
          FS.writeFile(target, bytes);
          var run = folder + closed[1] + '.run' + closed[2];
          if (zuvoRecords.exists(run)) FS.writeFile(target + '.run', FS.readFile(run));
        }
      });
      names.forEach(function(name) {
        if (/\.closed-[0-9a-z]+$/.test(name)) FS.unlink(folder + name);
      });
    },
    storeSettled: function() {
      if (zuvoRecords.storing) return;
      var waiting = zuvoRecords.stored;
      zuvoRecords.stored = [];
      waiting.forEach(function(done) { done(); });
    },
    // Once a record is stored, the browser is asked to keep the storage when space runs low.
    persistAsk: function() {
      var storage = navigator.storage;
      if (zuvoRecords.persistAsked || !storage || !storage.persist) return;
      zuvoRecords.persistAsked = true;
      var stats = zuvoWeb.stats();
      stats.persistAsked = true;
      storage.persisted().then(function(persisted) {
        return persisted || storage.persist();
      }).then(function(persisted) { stats.persisted = persisted; }, function() {});
    },
    changeNote: function(path) {
      if (typeof path === 'string' && path.indexOf(zuvoRecords.folder + '/') === 0 &&
          !zuvoRecords.dataNames[path] && !zuvoRecords.refreshing) {
        zuvoRecords.changed[path] = true;
      }
    },
  },

  // The data files are copied in after the stored ones are loaded and are never stored, so
  // a new build's pictures are always the ones played and the records are never hidden by a
  // copy.
  zuvo_web_records_mount__deps: ['$zuvoWeb', '$zuvoRecords', '$FS', '$MEMFS', '$IDBFS', '$PATH_FS'],
  zuvo_web_records_mount: function(folderPath, dataPath) {
    var folder = UTF8ToString(folderPath), data = UTF8ToString(dataPath);
    zuvoWeb.stats().mainMs = performance.now();
    return Asyncify.handleSleep(function(wakeUp) {
      zuvoRecords.folder = folder;
      var names = FS.readdir(data).filter(function(name) {
        return name !== '.' && name !== '..';
      });
      names.forEach(function(name) { zuvoRecords.dataNames[folder + '/' + name] = true; });
      // Every close of a file written in the folder, rename and removal there is noted for
      // the next store (after the frame: records_flush; or when the page is hidden or closed).
      var close = FS.close, rename = FS.rename, unlink = FS.unlink;
      FS.close = function(stream) {
        var written = (stream.flags & 3) !== 0;  // O_WRONLY or O_RDWR
        var path = stream.path;
        close(stream);
        if (written) zuvoRecords.changeNote(path);
      };
      FS.rename = function(from, to) {
        rename(from, to);
        zuvoRecords.changeNote(PATH_FS.resolve(from));
        zuvoRecords.changeNote(PATH_FS.resolve(to));
      };
      FS.unlink = function(path) {
        unlink(path);
        zuvoRecords.changeNote(PATH_FS.resolve(path));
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
        if (document.visibilityState === 'hidden') zuvoRecords.store();
      });
      window.addEventListener('pagehide', zuvoRecords.storeClosing);
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      function mounted(error) {
        if (error) {
          zuvoRecords.recordsLost(error);
        } else {
          zuvoRecords.database = IDBFS.dbs[folder];
          zuvoRecords.closedMerge();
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

  zuvo_web_records_flush__deps: ['$zuvoRecords'],
  zuvo_web_records_flush: function() {
    zuvoRecords.store();
  },
});
