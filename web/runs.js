// The page's kept runs: watch the best run (the one that set the best score), download the
// latest or the best, or open a run file to watch. Watching reloads the page with
// ?watch=NAME, which the page's program plays in place of the game; an opened file is kept
// for that reload in the tab's session storage and written where the program reads it.
(function() {
  var folder = '/zuvo/';
  var opened = '/opened.run';
  var watch = new URLSearchParams(location.search).get('watch');
  var Module = window.Module;

  if (watch) {
    Module.arguments = ['--watch', watch];
    Module.preRun = (Module.preRun || []).concat(function() {
      var kept = sessionStorage.getItem('zuvo-opened-run');
      if (watch === opened && kept !== null) {
        Module.FS.writeFile(opened, Uint8Array.from(atob(kept), function(c) { return c.charCodeAt(0); }));
      }
    });
  }

  function watchRun(name) {
    location.search = '?watch=' + encodeURIComponent(name);
  }

  function download(name) {
    var bytes;
    try {
      bytes = Module.FS.readFile(folder + name);
    } catch (error) {
      alert('No ' + name + ' yet: play a run first.');
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = name;
    link.click();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 1000);
  }

  function open(file) {
    file.arrayBuffer().then(function(buffer) {
      var bytes = new Uint8Array(buffer), text = '';
      for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
      sessionStorage.setItem('zuvo-opened-run', btoa(text));
      watchRun(opened);
    });
  }

  function button(label, action) {
    var element = document.createElement('button');
    element.textContent = label;
    element.addEventListener('click', action);
    return element;
  }

  var picker = document.createElement('input');
  picker.type = 'file';
  picker.accept = '.run';
  picker.hidden = true;
  picker.addEventListener('change', function() { if (picker.files[0]) open(picker.files[0]); });

  var runs = document.createElement('span');
  runs.id = 'runs';
  runs.append(watch ? button('Play', function() { location.search = ''; })
                    : button('Watch best run', function() { watchRun('score.run'); }),
              button('Download last run', function() { download('last.run'); }),
              button('Download best run', function() { download('score.run'); }),
              button('Open run…', function() { picker.click(); }), picker);
  document.querySelector('footer').append(runs);
})();
