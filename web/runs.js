// The page's kept runs: watch the best run (the one that set the best score), download the
// latest or the best, or open a run file to watch. Watching reloads the page with
// ?watch=NAME, which the page's program plays in place of the game; an opened file is kept
// for that reload in the tab's session storage and written where the program reads it.
// Every refusal is said on the page, with the way back to the game. Runs after the page's
// script has made window.Module and window.zuvoPage.
(function() {
  var folder = '/zuvo/';
  var opened = '/opened.run';
  var watch = new URLSearchParams(location.search).get('watch');
  var Module = window.Module, page = window.zuvoPage;
  var root = document.documentElement;

  function game() { location.search = ''; }

  if (watch) {
    root.classList.add('watching');
    Module.arguments = ['--watch', watch];
    Module.preRun = (Module.preRun || []).concat(function() {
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
})();
