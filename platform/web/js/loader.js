// The page's loader: places the screen (layout.js, before this in the same
// file), so that the capture of the first screen shows where the canvas
// will draw it, keeps the keys typed meanwhile, checks what the reader
// needs, loads its script, fetches
// and compiles its .wasm once, and starts the module; the farewell's button
// starts a fresh module from the same compiled code, so a restart fetches
// nothing and works offline. Every failure says what failed and why.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var root = $('zoqdox-page');
  var program = root.dataset.program;
  var factoryName = root.dataset.factory;
  var reader = $('zoqdox-reader');
  var farewell = $('zoqdox-farewell');
  var instance = null;
  var compiled = null;  // a promise of the compiled WebAssembly.Module
  var wasmName = program + '.wasm';
  var opened = location.protocol === 'file:';
  var layout = null;
  var capture = $('zoqdox-capture');

  // The screen placed in its room, and kept there until the reader leaves.
  function place() {
    if (layout === null) {
      layout = new ZoqdoxLayout(reader, $('zoqdox-stage'), $('zoqdox-screen'), $('zoqdox-text'), $('zoqdox-aspect'),
        $('zoqdox-keys'));
    }
    return layout;
  }

  // Keys typed while only the capture shows: the reader takes them when it
  // first waits for a key, as typed ahead. The browser keeps those with
  // Ctrl, Alt or the system key, and Tab.
  var early = [];
  // Those the page's first script kept before this loader came.
  if (window.zoqdoxFirstKeys) {
    window.zoqdoxFirstKeys.stop();
    early = window.zoqdoxFirstKeys.keys;
    window.zoqdoxFirstKeys = null;
  }
  function keepEarly(e) {
    if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Tab' || e.isComposing || e.key === 'Dead' ||
        e.key === 'Process') return;
    e.preventDefault();
    early.push({ key: e.key, code: e.code, shiftKey: e.shiftKey, ctrlKey: false, altKey: false, metaKey: false });
  }

  function fail(text) {
    reader.hidden = true;
    farewell.hidden = true;
    $('zoqdox-message').textContent = text;
    $('zoqdox-message').hidden = false;
  }

  function served(what) {
    return 'This page was opened as a file, and the browser does not let a file\'s page ' + what +
      '. Serve the folder instead: in it, run\n    python3 -m http.server 8000\n' +
      'and open http://localhost:8000/ in the browser';
  }

  // Fetches and compiles the .wasm: one download, whatever type the server
  // gives it (streaming needs application/wasm; anything else is compiled
  // from the bytes already fetched).
  function compile() {
    return fetch(wasmName, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) {
        throw new Error('its file ' + wasmName + ' could not be loaded: the server answered ' +
          response.status + (response.statusText ? ' ' + response.statusText : '') +
          (response.status === 404 ? ' (not found beside this page)' : ''));
      }
      var type = (response.headers.get('Content-Type') || '').split(';')[0].trim().toLowerCase();
      var compiling = type === 'application/wasm' && typeof WebAssembly.compileStreaming === 'function'
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      return compiling.catch(function (e) {
        throw new Error('its file ' + wasmName + ' is damaged or is not WebAssembly (' + describe(e) + ')');
      });
    }, function (e) {
      if (opened) throw new Error(served('load ' + wasmName));
      throw new Error('its file ' + wasmName + ' could not be fetched (' + describe(e) +
        '); the connection or the server may be down');
    });
  }

  function describe(e) {
    return e && e.message ? e.message : String(e);
  }

  // The farewell: its rows in their colours for the eye; for assistive
  // technology one line of its words, without frames or block art.
  function leave(rows, status) {
    reader.hidden = true;
    layout = null;  // the module stopped it
    rows.setAttribute('aria-hidden', 'true');
    var line = document.createElement('p');
    line.id = 'zoqdox-farewell-line';
    line.className = 'zoqdox-unseen';
    var texts = Array.from(rows.querySelectorAll('div'), function (row) { return row.textContent; });
    line.dataset.said = (texts.length > 0 ? texts.join(' ') : rows.textContent).replace(/[\u2500-\u259F\u25A0]/g, ' ')
      .replace(/\s+/g, ' ').trim();
    $('zoqdox-farewell-rows').replaceChildren(line, rows);
    farewell.dataset.status = String(status);
    farewell.hidden = false;
    $('zoqdox-restart').focus();
  }

  function start() {
    farewell.hidden = true;
    reader.hidden = false;
    instance = null;
    var failed = false;
    function report(e) {
      if (failed) return;
      failed = true;
      fail('The reader could not start: ' + describe(e) + '.');
    }
    reader.removeEventListener('keydown', keepEarly);
    var typed = early;
    early = [];
    var module = {
      zoqdoxElements: { host: reader, stage: $('zoqdox-stage'), canvas: $('zoqdox-screen'), text: $('zoqdox-text'),
        layout: place(), capture: capture, early: typed,
        meaning: $('zoqdox-meaning'), keys: $('zoqdox-keys'), typing: $('zoqdox-typing'),
        aspect: $('zoqdox-aspect'), print: $('zoqdox-print'), turn: $('zoqdox-turn'),
        turnClose: $('zoqdox-turn-close'), onLeave: leave,
        onRefuse: function (line) { report(new Error(line)); } },
      instantiateWasm: function (imports, done) {
        compiled.then(function (code) {
          // The manual and the identity travel in the .wasm (a custom
          // section the stamp wrote), handed to the module before main.
          module.zoqdoxPayload = WebAssembly.Module.customSections(code, 'zoqdox')[0] || null;
          return WebAssembly.instantiate(code, imports).catch(function (e) {
            throw new Error('its file ' + wasmName + ' does not belong with ' + program + '.js (' + describe(e) +
              '); put both files of the same build on the server');
          });
        }).then(function (made) { done(made, null); }, report);
        return {};
      },
    };
    window[factoryName](module).then(function (m) { instance = m; }, report);
    reader.focus();
  }

  // For the browser tests: the cells of page 0 as shown, a promise kept
  // when the reader waits for input with nothing left to read, the canvas's
  // draws and blink timer, the renderer itself, the bytes of the last key,
  // what the system said.
  window.zoqdox = {
    page0: function () { return instance ? Array.from(instance.zoqdox.screen.page()) : null; },
    idle: function () { return instance ? instance.zoqdox.input.idle() : Promise.reject(new Error('not started')); },
    draws: function () { return instance ? instance.zoqdox.screen.draws : 0; },
    blinking: function () { return instance ? instance.zoqdox.screen.blinking() : false; },
    renderer: function () { return instance ? instance.zoqdox.screen : null; },
    lastKey: function () { return instance ? instance.zoqdox.input.lastKey() : null; },
    // What the system last said: its screen's meaning and the keys it reads.
    said: function () { return instance && instance.zoqdox.record ? instance.zoqdox.record : null; },
    keysRead: function () { return instance && instance.zoqdox.record ? instance.zoqdox.record.keys.keys : []; },
    exportName: root.dataset.exportName,
  };

  $('zoqdox-restart').addEventListener('click', start);
  place();
  if (capture) capture.hidden = false;
  reader.addEventListener('keydown', keepEarly);
  reader.focus({ preventScroll: true });
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compile !== 'function') {
    fail('This browser cannot run WebAssembly, which the reader needs. ' +
      'Any current browser can: Firefox, Chrome, Edge, Safari.');
    return;
  }
  compiled = compile();
  // A failed fetch or compile is reported once, when the module asks for it.
  compiled.catch(function () {});
  var script = document.createElement('script');
  script.src = program + '.js';
  script.onload = function () {
    if (typeof window[factoryName] !== 'function') {
      fail('The reader could not start: its file ' + program + '.js is damaged or belongs to another reader.');
      return;
    }
    start();
  };
  script.onerror = function () {
    fail(opened ? 'The reader could not start. ' + served('load ' + program + '.js') + '.'
      : 'The reader could not start: its file ' + program + '.js could not be loaded from beside this page.');
  };
  document.body.appendChild(script);
})();
