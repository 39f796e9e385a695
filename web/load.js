// Loads the game's program, its script and its data, all sent gzip-compressed and unpacked by
// the browser as they arrive; keeps the page working offline through its service worker (sw.js) and offers
// a newer version once one is deployed; says so when the records cannot be kept. Runs after
// the page's script has made window.Module and window.zuvoPage.
(function() {
  var Module = window.Module;
  var notice = window.zuvoPage.notice;

  // The body of NAME unpacked, the compressed bytes counted as they come (progress(count)).
  function unpacked(name, progress) {
    return fetch(name).then(function(response) {
      if (!response.ok) throw new Error(name + ': ' + response.status);
      var count = 0;
      var counter = new TransformStream({
        transform: function(chunk, controller) {
          count += chunk.byteLength;
          progress(count, Number(response.headers.get('Content-Length')) || 0);
          controller.enqueue(chunk);
        },
      });
      return response.body.pipeThrough(counter).pipeThrough(new DecompressionStream('gzip'));
    });
  }

  function loadFailed(error) {
    notice('The game could not be loaded (' + error.message + '). Reload the page to try again.');
  }

  if (typeof DecompressionStream === 'undefined') {
    notice('This browser is too old for the game: a current Chrome, Edge, Firefox or Safari plays it.');
    return;
  }

  // The program compiles while it arrives, meanwhile its script and the data do; the script
  // runs once the data is here, which it takes whole.
  var program = unpacked('zuvo.wasm.gz', function() {}).then(function(stream) {
    return WebAssembly.compileStreaming(new Response(stream, {headers: {'Content-Type': 'application/wasm'}}));
  });
  Module.instantiateWasm = function(imports, done) {
    program.then(function(module) {
      return WebAssembly.instantiate(module, imports).then(function(instance) { done(instance, module); });
    }).catch(loadFailed);
    return {};
  };
  var script = unpacked('zuvo.js.gz', function() {}).then(function(stream) {
    return new Response(stream).blob();
  });
  unpacked('zuvo.data.gz', function(count, total) {
    if (total) Module.setStatus('Downloading data... (' + count + '/' + total + ')');
  }).then(function(stream) {
    return new Response(stream).arrayBuffer();
  }).then(function(data) {
    Module.getPreloadedPackage = function() { return data; };
    return script;
  }).then(function(code) {
    var element = document.createElement('script');
    element.src = URL.createObjectURL(new Blob([code], {type: 'text/javascript'}));
    document.body.appendChild(element);
  }).catch(loadFailed);

  Module.onZuvoRecordsLost = function() {
    notice('This browser does not let the page store anything here (a private window, or ' +
           'no space left): records will not be kept after this visit.');
  };
  // The game in this tab began before another tab stored a better record.
  Module.onZuvoRecordBeaten = function() {
    notice('Another tab has stored a better record meanwhile: it stays, and this run\'s ' +
           'record is not kept.');
  };

  // What the game could not keep (a record, a run), as the desktop says it on its terminal.
  Module.onZuvoTell = function(line) {
    notice(line.charAt(0).toUpperCase() + line.slice(1));
  };

  // The service worker starts after the first frame, so it never competes with the first
  // visit's download (what it keeps comes from the browser's cache).
  var firstFrame = Module.onZuvoFirstFrame;
  Module.onZuvoFirstFrame = function() {
    if (firstFrame) firstFrame();
    if ('serviceWorker' in navigator) offlineKeep(navigator.serviceWorker);
  };

  function offlineKeep(workers) {
    var updating = false;
    function offer(worker) {
      if (!workers.controller || document.getElementById('update')) return;
      notice('A new version is ready.', [['Reload', function() {
        updating = true;
        worker.postMessage('zuvo-update');
      }]]).id = 'update';
    }
    workers.addEventListener('controllerchange', function() {
      if (updating) location.reload();
    });
    workers.register('sw.js', {updateViaCache: 'none'}).then(function(registration) {
      // This tab has all its files: versions no open tab uses can go.
      workers.ready.then(function(ready) { ready.active.postMessage('zuvo-started'); });
      if (registration.waiting) offer(registration.waiting);
      registration.addEventListener('updatefound', function() {
        var worker = registration.installing;
        worker.addEventListener('statechange', function() {
          if (worker.state === 'installed') offer(worker);
        });
      });
      // A page left open learns of a deployment when the player comes back to it.
      document.addEventListener('visibilitychange', function() {
        if (document.visibilityState === 'visible') registration.update().catch(function() {});
      });
    }, function() { /* offline at this visit, or no secure context: plain loading works */ });
  }
})();
