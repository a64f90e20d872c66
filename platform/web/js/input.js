// The keyboard and the mouse of the web backend, as the page captures
// them: each key event goes to the module as its key name, code and
// modifiers (the module's keyboard makes the DOS character stream of it
// and says whether the key is the reader's, so that the browser's own use
// of it is prevented); the wheel's deltas and the row the pointer is over
// go to the module's mouse driver. The module is woken when they gave it
// something to read.

// The modifier bits the module's keyboard takes (platform/web/bridge.h).
function zoqdoxModifiers(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
}

// Writes text as UTF-8 and a NUL at HEAPU8[at]; text too long for size
// bytes is written as nothing (no key has so long a name).
function zoqdoxPutText(text, at, size) {
  var bytes = new TextEncoder().encode(text);
  if (bytes.length >= size) bytes = bytes.subarray(0, 0);
  HEAPU8.set(bytes, at);
  HEAPU8[at + bytes.length] = 0;
}

// Hands the key event to the module: the bytes it gave (1 or 2), 0 for the
// reader's key that gives nothing, -1 for a key the browser keeps.
function zoqdoxKeyEvent(e) {
  var text = Module._zoqdox_web_key_text();
  zoqdoxPutText(e.key, text, 64);
  zoqdoxPutText(e.code || '', text + 64, 64);
  return Module._zoqdox_web_key(zoqdoxModifiers(e));
}

// early: the keys typed before the program ran (the page's loader kept
// them), as key events; with those typed before the system first waits, it
// takes them then, as typed ahead.
function ZoqdoxInput(host, canvas, early) {
  var lastGiven = [];
  var waiter = null;
  var idleWaiters = [];
  var ahead = early || [];
  var waited = false;
  var self = this;

  function wake() {
    if (waiter === null) return;
    var w = waiter;
    waiter = null;
    w();
  }

  function onKeyDown(e) {
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    if (!waited) {
      if (e.ctrlKey || e.altKey || e.metaKey || e.key === 'Tab') return;
      e.preventDefault();
      ahead.push({ key: e.key, code: e.code, shiftKey: e.shiftKey, ctrlKey: false, altKey: false, metaKey: false });
      return;
    }
    // Ctrl-C copies what is selected in the page's text.
    if (e.ctrlKey && e.code === 'KeyC' && String(window.getSelection()) !== '') return;
    var given = zoqdoxKeyEvent(e);
    if (given < 0) return;
    e.preventDefault();
    var at = Module._zoqdox_web_key_given();
    lastGiven = Array.from(HEAPU8.subarray(at, at + given));
    if (given > 0) wake();
  }

  // Ctrl with the wheel (and a trackpad's pinch, which browsers send so) is
  // the browser's zoom.
  function onWheel(e) {
    if (e.ctrlKey) return;
    e.preventDefault();
    if (runtimeInitialized && Module._zoqdox_web_wheel(e.deltaY, e.deltaMode) !== 0) wake();
  }

  // A button held is the browser's selection of the page's text, and a
  // finger is the touch screen's (touch.js): neither moves the mouse.
  function onPointerMove(e) {
    if (e.pointerType === 'touch') return;
    if (e.buttons !== 0) {
      if (runtimeInitialized) Module._zoqdox_web_pointer_left();
      return;
    }
    var box = canvas.getBoundingClientRect();
    if (box.height <= 0 || !runtimeInitialized) return;
    var row = Math.floor((e.clientY - box.top) * ZOQDOX_ROWS / box.height);
    if (Module._zoqdox_web_pointer(row) !== 0) wake();
  }

  function onPointerLeave() {
    if (runtimeInitialized) Module._zoqdox_web_pointer_left();
  }

  function focus() {
    host.focus({ preventScroll: true });
  }

  // A click on the page outside its controls (the margin, the title) would
  // give the focus to the body, and the keys to the browser: the reader
  // keeps it.
  function onPageMouse(e) {
    if (host.hidden || host.contains(e.target) ||
        e.target.closest('button, input, label, a, select, textarea, summary, [tabindex]')) return;
    e.preventDefault();
    focus();
  }

  host.addEventListener('keydown', onKeyDown);
  // On the host: the page's text lies over the canvas.
  host.addEventListener('wheel', onWheel, { passive: false });
  host.addEventListener('pointermove', onPointerMove);
  host.addEventListener('pointerleave', onPointerLeave);
  host.addEventListener('pointerdown', focus);
  document.addEventListener('mousedown', onPageMouse);

  // A key as its hardware key would send it (an on-screen key, a soft
  // keyboard's character): its name as the browser gives it.
  this.key = function (name) {
    this.keyEvent({ key: name, code: '', shiftKey: false, ctrlKey: false, altKey: false, metaKey: false });
  };
  // A key event of another element (the soft keyboard's field).
  this.keyEvent = function (e) {
    if (!runtimeInitialized) return;
    var given = zoqdoxKeyEvent(e);
    if (given < 0) return;
    if (typeof e.preventDefault === 'function') e.preventDefault();
    if (given > 0) wake();
  };
  // Vertical motion of `rows` (a swipe): a pointer that starts afresh at a
  // row of its own and moves by whole rows. The system takes any motion
  // between two of its reads as one step, so the rows are handed over one
  // at a time, each when it waits again: a row of the finger is a line.
  // A swipe's pointer starts well inside the rows the counters know (a
  // negative row is no position), so that it can go either way.
  var kSwipeHome = 10000;
  var swipeRow = kSwipeHome;
  var rowsOwed = 0;
  var feeding = new MessageChannel();
  function feedRow() {
    if (rowsOwed === 0 || waiter === null || !runtimeInitialized) return;
    var step = rowsOwed > 0 ? 1 : -1;
    rowsOwed -= step;
    swipeRow += step;
    if (Module._zoqdox_web_pointer(swipeRow) !== 0) wake();
    else rowsOwed = 0;
  }
  feeding.port1.onmessage = feedRow;
  this.swipeStart = function () {
    if (!runtimeInitialized) return;
    Module._zoqdox_web_pointer_left();
    swipeRow = kSwipeHome;
    rowsOwed = 0;
    Module._zoqdox_web_pointer(swipeRow);
  };
  this.vertical = function (rows) {
    if (!runtimeInitialized) return;
    rowsOwed += rows;
    feedRow();
  };
  // For the browser tests: the bytes the last key event gave.
  this.lastKey = function () { return lastGiven; };
  // The keys typed ahead, handed over in a task of their own once the
  // system waits (not from within its wait).
  var handing = new MessageChannel();
  handing.port1.onmessage = function () {
    var keys = ahead;
    ahead = [];
    keys.forEach(function (k) { self.keyEvent(k); });
    // None of them was the system's: it waits as before.
    if (waiter !== null) resolveIdle();
  };
  function resolveIdle() {
    var waiting = idleWaiters;
    idleWaiters = [];
    waiting.forEach(function (resolve) { resolve(); });
  }
  // The system waits for input: w resumes it.
  this.sleep = function (w) {
    waiter = w;
    if (!waited) {
      waited = true;
      if (ahead.length > 0) {
        handing.port2.postMessage(0);
        return;
      }
    }
    // The next row of a swipe, after the module has suspended.
    if (rowsOwed !== 0) {
      feeding.port2.postMessage(0);
      return;
    }
    resolveIdle();
  };
  // Resolves once the system waits for input with nothing left to read,
  // and the page's layers written after the frame are written.
  this.idle = function () {
    if (waiter !== null && ahead.length === 0) return zoqdoxAfterFrameSettled();
    return new Promise(function (resolve) { idleWaiters.push(resolve); }).then(zoqdoxAfterFrameSettled);
  };
  this.halted = function () {
    var waiting = idleWaiters;
    idleWaiters = [];
    waiting.forEach(function (resolve) { resolve(); });
    this.idle = function () { return Promise.resolve(); };
  };
  this.focus = focus;
  this.stop = function () {
    host.removeEventListener('keydown', onKeyDown);
    host.removeEventListener('wheel', onWheel);
    host.removeEventListener('pointermove', onPointerMove);
    host.removeEventListener('pointerleave', onPointerLeave);
    host.removeEventListener('pointerdown', focus);
    document.removeEventListener('mousedown', onPageMouse);
    feeding.port1.onmessage = null;
    handing.port1.onmessage = null;
  };
}
