// The keyboard and the mouse of the web backend. Key events become the DOS
// character stream: an extended key is 0 and its PC scan code (the same
// codes the terminal backend gives), Enter 13, Esc 27, Backspace 8, Tab 9,
// Ctrl-letters 1-26, a typed character its code page 437 byte (one that
// code page 437 lacks is dropped). The browser's own use of those keys is
// prevented while the reader has focus. The wheel gives one step a notch (a
// trackpad's small deltas add up to notches); pointer motion over the
// canvas counts whole rows as the driver's vertical motion.

// Scan codes of an extended key: plain, with Shift, with Ctrl, with Alt.
var ZOQDOX_EXTENDED = {
  Home: [71, 71, 119, 151], ArrowUp: [72, 72, 141, 152], PageUp: [73, 73, 132, 153],
  ArrowLeft: [75, 75, 115, 155], ArrowRight: [77, 77, 116, 157], End: [79, 79, 117, 159],
  ArrowDown: [80, 80, 145, 160], PageDown: [81, 81, 118, 161], Insert: [82, 82, 146, 162],
  Delete: [83, 83, 147, 163], F11: [133, 135, 137, 139], F12: [134, 136, 138, 140],
};
for (var zoqdoxF = 1; zoqdoxF <= 10; zoqdoxF++) {
  ZOQDOX_EXTENDED['F' + zoqdoxF] = [58 + zoqdoxF, 83 + zoqdoxF, 93 + zoqdoxF, 103 + zoqdoxF];
}
var ZOQDOX_NOTCH_PIXELS = 100;  // a wheel notch as browsers report it in pixels
var ZOQDOX_NOTCH_LINES = 3;

// The code page 437 byte of each character a key can type (20h-FFh, 7Fh left
// out as the terminal leaves it out).
var zoqdoxTypable = (function () {
  var map = new Map();
  for (var b = 0x20; b < 0x100; b++) {
    if (b !== 0x7F && !map.has(zoqdoxCp437[b])) map.set(zoqdoxCp437[b], b);
  }
  return map;
})();

// The DOS bytes of a key event, or null when it is not the reader's key.
function zoqdoxKeyBytes(e) {
  var extended = ZOQDOX_EXTENDED[e.key];
  if (extended) {
    var scan = e.altKey ? extended[3] : e.ctrlKey ? extended[2] : e.shiftKey ? extended[1] : extended[0];
    return [0, scan];
  }
  if (e.metaKey) return null;
  switch (e.key) {
    case 'Enter': return [13];
    case 'Escape': return [27];
    case 'Backspace': return [8];
    case 'Tab': return e.shiftKey ? [0, 15] : [9];
  }
  var altGr = e.ctrlKey && e.altKey;
  if (e.ctrlKey && !e.altKey) {
    if (e.shiftKey) return null;  // the browser's own combinations (its tools)
    // The letter the layout gives; the key's place where it gives none (a
    // Cyrillic or Greek layout).
    var letter = /^[a-zA-Z]$/.test(e.key) ? e.key.toUpperCase() : (/^Key([A-Z])$/.exec(e.code) || [])[1];
    return letter ? [letter.charCodeAt(0) - 64] : null;
  }
  if (e.altKey && !altGr) return null;
  var chars = Array.from(e.key);
  if (chars.length !== 1) return null;
  var byte = zoqdoxTypable.get(chars[0].codePointAt(0));
  return byte === undefined ? [] : [byte];
}

function ZoqdoxInput(host, canvas) {
  var keys = [];
  var notches = [];
  var vertical = 0;
  var wheel = 0;
  var lastRow = null;
  var waiter = null;
  var idleWaiters = [];

  function wake() {
    if (waiter === null) return;
    var w = waiter;
    waiter = null;
    w();
  }

  function onKeyDown(e) {
    if (e.isComposing || e.key === 'Dead' || e.key === 'Process') return;
    // Ctrl-C copies what is selected in the page's text.
    if (e.ctrlKey && e.code === 'KeyC' && String(window.getSelection()) !== '') return;
    var bytes = zoqdoxKeyBytes(e);
    if (bytes === null) {
      if (/^F\d+$/.test(e.key)) e.preventDefault();
      return;
    }
    e.preventDefault();
    if (bytes.length === 0) return;
    for (var i = 0; i < bytes.length; i++) keys.push(bytes[i]);
    wake();
  }

  function onWheel(e) {
    e.preventDefault();
    var pixels = e.deltaY;
    if (e.deltaMode === 1) pixels = e.deltaY * ZOQDOX_NOTCH_PIXELS / ZOQDOX_NOTCH_LINES;
    if (e.deltaMode === 2) pixels = e.deltaY * ZOQDOX_NOTCH_PIXELS;
    wheel += pixels;
    var added = false;
    while (Math.abs(wheel) >= ZOQDOX_NOTCH_PIXELS) {
      var step = wheel > 0 ? 1 : -1;
      notches.push(step);
      wheel -= step * ZOQDOX_NOTCH_PIXELS;
      added = true;
    }
    if (added) wake();
  }

  function onPointerMove(e) {
    var box = canvas.getBoundingClientRect();
    if (box.height <= 0) return;
    var row = Math.floor((e.clientY - box.top) * ZOQDOX_ROWS / box.height);
    if (lastRow !== null && row !== lastRow) {
      vertical += row - lastRow;
      wake();
    }
    lastRow = row;
  }

  function onPointerLeave() {
    lastRow = null;
  }

  function focus() {
    host.focus({ preventScroll: true });
  }

  host.addEventListener('keydown', onKeyDown);
  // On the host: the page's text lies over the canvas.
  host.addEventListener('wheel', onWheel, { passive: false });
  host.addEventListener('pointermove', onPointerMove);
  host.addEventListener('pointerleave', onPointerLeave);
  host.addEventListener('pointerdown', focus);

  this.keyWaiting = function () { return keys.length > 0; };
  this.nextKey = function () { return keys.shift(); };
  this.motionWaiting = function () { return notches.length > 0 || vertical !== 0; };
  this.readMotion = function () {
    if (notches.length > 0) return notches.shift();
    var v = Math.max(-32768, Math.min(32767, vertical));
    vertical = 0;
    return v;
  };
  this.mouseReset = function () {
    notches = [];
    vertical = 0;
    wheel = 0;
  };
  // The system waits for input: w resumes it.
  this.sleep = function (w) {
    waiter = w;
    var waiting = idleWaiters;
    idleWaiters = [];
    waiting.forEach(function (resolve) { resolve(); });
  };
  // Resolves once the system waits for input with nothing left to read.
  this.idle = function () {
    if (waiter !== null) return Promise.resolve();
    return new Promise(function (resolve) { idleWaiters.push(resolve); });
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
  };
}
