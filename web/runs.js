// The page's kept runs: watch the best run (the one that set the best score), download the
// latest or the best, or open a run file to watch. Watching reloads the page with
// ?watch=NAME, which the page's program plays in place of the game; an opened file is kept
// for that reload in the tab's session storage and written where the program reads it.
// Every refusal is said on the page, with the way back to the game. Served by a board
// (zuvo-board --web-dir), the page also sends its best run there, and ?watch=ID (or the
// address of a run's file on that board) watches a run of the board. Runs after the page's
// script has made window.Module and window.zuvoPage.
(function() {
  var folder = '/zuvo/';
  var opened = '/opened.run';
  var fromBoard = '/board.run';
  var watch = new URLSearchParams(location.search).get('watch');
  var Module = window.Module, page = window.zuvoPage;
  var root = document.documentElement;
  // The board that serves the page has its API beside the page's folder (/play/); a page at
  // its site's root has nothing beside it. Runs come from there and go there alone: an
  // address in the query names no other host to fetch.
  var board = new URL('../', location.href);
  var boardBeside = board.pathname !== new URL('./', location.href).pathname;
  var boardRuns = new URL('api/runs/', board);

  function game() { location.search = ''; }

  // The address of the board's run file that `watch` names (its number, or its address on
  // this page's own board); '' for any other address; null for a run the page keeps.
  function boardRun(watch) {
    if (/^[0-9]{1,18}$/.test(watch)) return new URL(watch + '.run', boardRuns).href;
    if (!/^[a-z][a-z0-9+.-]*:/i.test(watch)) return null;
    var url;
    try {
      url = new URL(watch);
    } catch (error) {
      return '';
    }
    var file = url.pathname.slice(boardRuns.pathname.length);
    var own = url.origin === boardRuns.origin && url.pathname.indexOf(boardRuns.pathname) === 0 &&
              /^[0-9]{1,18}\.run$/.test(file) && !url.search && !url.username && !url.password;
    return own ? new URL(file, boardRuns).href : '';
  }

  // The board's run in the program's files before the program starts; one that cannot be had
  // is said, and the program then says it has no run to play.
  function boardFetch(address) {
    Module.addRunDependency('board-run');
    fetch(address, {credentials: 'omit', redirect: 'error'}).then(function(response) {
      if (!response.ok) throw new Error('the board answered ' + response.status);
      return response.arrayBuffer();
    }).then(function(buffer) {
      Module.FS.writeFile(fromBoard, new Uint8Array(buffer));
    }).catch(function(error) {
      page.notice('The run could not be taken from the board (' + error.message + ').');
    }).then(function() {
      Module.removeRunDependency('board-run');
    });
  }

  var boardAddress = watch ? boardRun(watch) : null;
  if (boardAddress === '') {
    page.notice('Only runs of the board that serves this page can be watched here.');
    watch = null;
  }

  if (watch) {
    root.classList.add('watching');
    Module.arguments = ['--watch', boardAddress ? fromBoard : watch];
    Module.preRun = (Module.preRun || []).concat(function() {
      if (boardAddress) boardFetch(boardAddress);
      var kept = sessionStorage.getItem('zuvo-opened-run');
      if (watch === opened && kept !== null) {
        Module.FS.writeFile(opened, Uint8Array.from(atob(kept), function(c) { return c.charCodeAt(0); }));
      }
    });
    // The program has read the run: what it will show.
    Module.onZuvoWatching = function(score, floor, round) {
      document.getElementById('watching-what').textContent =
        'score ' + score + ', floor ' + floor + ', round ' + round;
      document.getElementById('hint').textContent = 'hold Space to fast-forward';
    };
    document.getElementById('watching').hidden = false;
    document.getElementById('watch-stop').addEventListener('click', game);
  }

  function watchRun(name) {
    location.search = '?watch=' + encodeURIComponent(name);
  }

  function kept(name) {
    try {
      return Module.FS.readFile(folder + name);
    } catch (error) {
      return null;
    }
  }

  function download(name, what) {
    var bytes = kept(name);
    if (!bytes) {
      page.notice('No ' + what + ' yet: play a run first.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
  }

  // The tab's session storage holds a few megabytes: a file that does not fit is said so.
  function open(file) {
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer), text = '';
      for (var i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      try {
        sessionStorage.setItem('zuvo-opened-run', btoa(text));
      } catch (error) {
        page.notice('"' + file.name + '" (' + Math.ceil(file.size / 1024) + ' KB) is too large ' +
                    'for this page to open.');
        return;
      }
      watchRun(opened);
    }, function() {
      page.notice('"' + file.name + '" could not be read.');
    });
  }

  var picker = document.getElementById('run-file');
  picker.addEventListener('change', function() {
    var file = picker.files[0];
    picker.value = '';  // the same file chosen again is a change again
    if (file) page.leave('Watch the run', function() { open(file); });
  });
  document.getElementById('run-watch').addEventListener('click', function() {
    if (!kept('score.run')) page.notice('No best run yet: play a run first.');
    else page.leave('Watch the best run', function() { watchRun('score.run'); });
  });
  document.getElementById('run-last').addEventListener('click', function() { download('last.run', 'last run'); });
  document.getElementById('run-best').addEventListener('click', function() { download('score.run', 'best run'); });
  document.getElementById('run-open').addEventListener('click', function() { picker.click(); });

  // The best score's holder, as its record file keeps it (a 32-bit score, then the letters);
  // '' when it holds none.
  function holder() {
    var record = kept('score');
    var letters = record ? String.fromCharCode.apply(null, record.subarray(4)) : '';
    return /^[A-Za-z]{1,3}$/.test(letters) ? letters : '';
  }

  function placeText(entry) {
    return 'On the board as ' + entry.name + ': score ' + entry.score + ' (place ' +
           entry.place.score + '), floor ' + entry.floor + ' (place ' + entry.place.floor +
           '), round ' + entry.round + ' (place ' + entry.place.round + ').';
  }

  // The best run sent with its holder's name, or with one asked for when the record has none.
  function send() {
    var run = kept('score.run');
    if (!run) return page.notice('No best run yet: play a run first.');
    var name = holder() || window.prompt('Your name on the board: 1 to 3 letters, A to Z');
    if (name === null) return;  // not sent after all
    if (!/^[A-Za-z]{1,3}$/.test(name)) return page.notice('A name on the board is 1 to 3 letters, A to Z.');
    fetch(new URL('api/runs?name=' + encodeURIComponent(name), board), {
      method: 'POST', body: run, credentials: 'omit', headers: {'Content-Type': 'application/octet-stream'},
    }).then(function(response) {
      return response.json().then(function(answer) {
        page.notice(response.status === 201 ? placeText(answer)
                                            : 'The board refused the run: ' + answer.reason + '.');
      });
    }).catch(function() {
      page.notice('The board could not be reached.');
    });
  }

  // Only a page served by a board offers it: the board answers its settings there.
  var sending = document.getElementById('run-send');
  sending.addEventListener('click', send);
  if (boardBeside) {
    fetch(new URL('api/config', board), {credentials: 'omit'}).then(function(response) {
      return response.ok ? response.json() : null;
    }).then(function(config) {
      sending.hidden = !(config && config.play);
    }).catch(function() { /* no board: nothing of it shown */ });
  }
})();
