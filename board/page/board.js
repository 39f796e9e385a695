// The board's page: each table filled from the board's API, a page at a time. Names go in
// as text, never as markup.
'use strict';
(function() {
  var playPage = '/play/';

  function cell(row, text, kind) {
    var td = document.createElement('td');
    if (kind) td.className = kind;
    td.textContent = text;
    row.appendChild(td);
    return td;
  }

  function link(td, text, href, download) {
    var a = document.createElement('a');
    a.className = 'action';
    a.textContent = text;
    a.href = href;
    if (download) a.setAttribute('download', download);
    td.appendChild(a);
  }

  function watchAddress(entry) {
    var run = new URL(entry.run, location.href).href;
    return playPage + '?watch=' + encodeURIComponent(run);
  }

  function addRows(body, by, entries) {
    entries.forEach(function(entry) {
      var row = document.createElement('tr');
      cell(row, String(body.rows.length + 1), 'place');
      cell(row, entry.name, 'name');
      cell(row, String(entry[by]), 'value');
      cell(row, entry.date.slice(0, 10), 'date');
      link(cell(row, ''), 'Watch', watchAddress(entry));
      link(cell(row, ''), 'Download', entry.run, 'zuvo-' + entry.id + '.run');
      body.appendChild(row);
    });
  }

  function table(section) {
    var by = section.dataset.by;
    var table = document.createElement('table');
    var head = table.createTHead().insertRow();
    ['#', 'Name', by[0].toUpperCase() + by.slice(1), 'Date', '', ''].forEach(function(text) {
      var th = document.createElement('th');
      th.textContent = text;
      head.appendChild(th);
    });
    var body = table.createTBody();
    var more = document.createElement('button');
    more.className = 'more';
    more.textContent = 'More';
    more.hidden = true;
    section.appendChild(table);
    section.appendChild(more);
    var after = null;
    function load() {
      var query = '/api/board?by=' + by + '&limit=20' + (after ? '&after=' + encodeURIComponent(after) : '');
      return fetch(query).then(function(response) {
        if (!response.ok) throw new Error(response.status);
        return response.json();
      }).then(function(page) {
        addRows(body, by, page.entries);
        after = page.next;
        more.hidden = !after;
        if (!body.rows.length) {
          var empty = document.createElement('p');
          empty.className = 'empty';
          empty.textContent = 'No runs yet.';
          section.appendChild(empty);
        }
      }).catch(function() {
        var error = document.createElement('p');
        error.className = 'error';
        error.textContent = 'The board cannot be reached just now.';
        section.appendChild(error);
      });
    }
    more.addEventListener('click', load);
    return load;
  }

  var loads = Array.prototype.map.call(document.querySelectorAll('section[data-by]'), table);
  fetch('/api/config').then(function(response) { return response.json(); })
    .then(function(config) { playPage = config.play; })
    .catch(function() {})
    .then(function() {
      return Promise.all(loads.map(function(load) { return load(); }));
    }).then(function() { document.body.dataset.ready = '1'; });
})();
