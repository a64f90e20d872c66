// The screen of the web backend: page 0 drawn on a 720x400 canvas as the
// VGA's 80x25 colour text mode showed it, 9x16 pixels a cell, and kept as
// text in the page (zoqdox-text) for find and copy.
//
// A cell is its glyph's 8 columns from the font table (font.js, generated
// by zoqdox-font) and a ninth: a copy of the eighth for the line-drawing
// bytes C0h-DFh, so that their lines join, and background for all others,
// as the VGA's attribute controller drew them with line graphics enabled.
//
// Blinking follows the hardware's frame counter. Mode 3 on the VGA runs at
// 70.086 Hz (28.322 MHz dot clock, 900 dots by 449 lines a frame); the
// cursor changes between on and off every 16 frames (FreeVGA, "Manipulating
// the Text-mode Cursor", Cursor Blink Rate) and text with attribute bit 7
// every 32 frames, half the cursor's rate: 228 ms and 457 ms. The cursor
// is drawn in the foreground colour of its cell (FreeVGA, Cursor Color) on
// scan lines 13 and 14, the shape the VGA BIOS gives the normal cursor for
// its 16-line font (CH = 13, CL = 14; Norton, interrupt 10h service 01h).
//
// Only cells that changed are drawn, and a timer runs only while something
// blinks: a cell with bit 7, or the cursor when it is shown. Where the user
// asks for less motion (prefers-reduced-motion), nothing blinks: blinking
// text keeps its foreground, the cursor stays on, and no timer runs.

var ZOQDOX_COLUMNS = 80;
var ZOQDOX_ROWS = 25;
var ZOQDOX_CELL_WIDTH = 9;
var ZOQDOX_CELL_HEIGHT = 16;
var ZOQDOX_FRAME_HZ = 28322000 / (900 * 449);
var ZOQDOX_CURSOR_FRAMES = 16;
var ZOQDOX_TEXT_BLINK_FRAMES = 32;
var ZOQDOX_CURSOR_FIRST_LINE = 13;
var ZOQDOX_CURSOR_LAST_LINE = 14;

// The text palette of the VGA's 16 colours, as red, green, blue.
var ZOQDOX_PALETTE = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];

function zoqdoxFontTable() {
  var table = new Uint8Array(zoqdoxFontHex.length / 2);
  for (var i = 0; i < table.length; i++) table[i] = parseInt(zoqdoxFontHex.substr(2 * i, 2), 16);
  return table;
}

// The Unicode text of a run of bytes of the code page drawn.
function zoqdoxText(bytes, from, count, step) {
  var out = '';
  for (var i = 0; i < count; i++) out += String.fromCodePoint(zoqdoxGlyphs[bytes[from + i * step]]);
  return out;
}

// capture, when given, is the picture of the first screen the page showed
// while the program loaded: hidden with the first frame drawn over it.
function ZoqdoxScreen(canvas, textLayer, capture) {
  var width = ZOQDOX_COLUMNS * ZOQDOX_CELL_WIDTH;
  var height = ZOQDOX_ROWS * ZOQDOX_CELL_HEIGHT;
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(width, height);
  var pixels = new Uint32Array(image.data.buffer);
  var font = zoqdoxFontTable();
  var colours = ZOQDOX_PALETTE.map(function (c) {
    return (0xFF000000 | (c[2] << 16) | (c[1] << 8) | c[0]) >>> 0;  // ImageData is R, G, B, A in memory
  });
  var shown = new Uint8Array(4000);  // the cells as drawn
  var drawnOnce = false;
  var rows = new Array(ZOQDOX_ROWS).fill('');
  var cursor = { column: 1, row: 1, visible: false };
  // The phases drawn, and the frame count they were read at.
  var phases = { cursorOn: true, textOn: true, frames: 0 };
  var timer = null;
  var dirty = null;  // the rectangle of pixels to put, or null
  var self = this;
  var stillQuery = typeof window.matchMedia === 'function' ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  this.draws = 0;  // how many times pixels went to the canvas

  // The code page the module's manual is written in (it says so before its
  // first frame): its glyphs from now on, every cell drawn again.
  this.useCodePage = function (number) {
    if (zoqdoxUseCodePage(number) === 0) return;
    font = zoqdoxFontTable();
    drawnOnce = false;
  };

  function still() {
    return stillQuery !== null && stillQuery.matches;
  }

  function framesNow() {
    return Math.floor(performance.now() * ZOQDOX_FRAME_HZ / 1000);
  }

  function readPhases() {
    if (still()) {
      phases.cursorOn = true;
      phases.textOn = true;
      return;
    }
    var frames = framesNow();
    phases.frames = frames;
    phases.cursorOn = Math.floor(frames / ZOQDOX_CURSOR_FRAMES) % 2 === 0;
    phases.textOn = Math.floor(frames / ZOQDOX_TEXT_BLINK_FRAMES) % 2 === 0;
  }

  function markDirty(cell) {
    var x = (cell % ZOQDOX_COLUMNS) * ZOQDOX_CELL_WIDTH;
    var y = Math.floor(cell / ZOQDOX_COLUMNS) * ZOQDOX_CELL_HEIGHT;
    if (dirty === null) {
      dirty = { left: x, top: y, right: x + ZOQDOX_CELL_WIDTH, bottom: y + ZOQDOX_CELL_HEIGHT };
      return;
    }
    dirty.left = Math.min(dirty.left, x);
    dirty.top = Math.min(dirty.top, y);
    dirty.right = Math.max(dirty.right, x + ZOQDOX_CELL_WIDTH);
    dirty.bottom = Math.max(dirty.bottom, y + ZOQDOX_CELL_HEIGHT);
  }

  function drawCell(cell) {
    var ch = shown[2 * cell];
    var attribute = shown[2 * cell + 1];
    var fg = colours[attribute & 0x0F];
    var bg = colours[(attribute >> 4) & 0x07];
    if ((attribute & 0x80) !== 0 && !phases.textOn) fg = bg;
    var withCursor = cursor.visible && phases.cursorOn &&
      cell === (cursor.row - 1) * ZOQDOX_COLUMNS + (cursor.column - 1);
    var lineGraphics = ch >= 0xC0 && ch <= 0xDF;
    var x0 = (cell % ZOQDOX_COLUMNS) * ZOQDOX_CELL_WIDTH;
    var y0 = Math.floor(cell / ZOQDOX_COLUMNS) * ZOQDOX_CELL_HEIGHT;
    for (var r = 0; r < ZOQDOX_CELL_HEIGHT; r++) {
      var at = (y0 + r) * width + x0;
      if (withCursor && r >= ZOQDOX_CURSOR_FIRST_LINE && r <= ZOQDOX_CURSOR_LAST_LINE) {
        pixels.fill(colours[attribute & 0x0F], at, at + ZOQDOX_CELL_WIDTH);
        continue;
      }
      var bits = font[ch * ZOQDOX_CELL_HEIGHT + r];
      for (var x = 0; x < 8; x++) pixels[at + x] = (bits & (0x80 >> x)) !== 0 ? fg : bg;
      pixels[at + 8] = lineGraphics && (bits & 1) !== 0 ? fg : bg;
    }
    markDirty(cell);
  }

  function putDirty() {
    if (dirty === null) return;
    context.putImageData(image, 0, 0, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top);
    dirty = null;
    self.draws++;
    if (capture) capture.hidden = true;
  }

  function anyBlinkingText() {
    for (var i = 1; i < 4000; i += 2) if ((shown[i] & 0x80) !== 0) return true;
    return false;
  }

  // Sleeps until the next change of a phase that something on screen shows.
  function schedule() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (still()) return;
    var text = anyBlinkingText();
    if (!text && !cursor.visible) return;
    var period = cursor.visible ? ZOQDOX_CURSOR_FRAMES : ZOQDOX_TEXT_BLINK_FRAMES;
    // The next flip after the phases drawn, not after the clock now: a
    // flip that passed since they were read is then drawn at once.
    var next = (Math.floor(phases.frames / period) + 1) * period;
    var delay = Math.max(1, next * 1000 / ZOQDOX_FRAME_HZ - performance.now());
    timer = setTimeout(tick, delay);
  }

  function tick() {
    timer = null;
    var before = { cursorOn: phases.cursorOn, textOn: phases.textOn };
    readPhases();
    if (phases.textOn !== before.textOn) {
      for (var i = 0; i < 2000; i++) if ((shown[2 * i + 1] & 0x80) !== 0) drawCell(i);
    }
    if (cursor.visible && phases.cursorOn !== before.cursorOn) {
      drawCell((cursor.row - 1) * ZOQDOX_COLUMNS + (cursor.column - 1));
    }
    putDirty();
    schedule();
  }

  function cursorCell() {
    return (cursor.row - 1) * ZOQDOX_COLUMNS + (cursor.column - 1);
  }

  // The text is a node a row (its line end with it), and a node is written
  // only when its row's text changed: the browser then lays out and shapes
  // again only those rows. It is written after the frame (after_frame.js).
  var rowNodes = null;
  var rowsOwed = new Array(ZOQDOX_ROWS).fill(false);
  function updateText(changedRows) {
    var any = false;
    for (var r = 0; r < ZOQDOX_ROWS; r++) {
      rowsOwed[r] = rowsOwed[r] || changedRows[r];
      any = any || changedRows[r];
    }
    if (any) zoqdoxAfterFrame('text', writeText);
  }
  function writeText() {
    var changedRows = rowsOwed;
    rowsOwed = new Array(ZOQDOX_ROWS).fill(false);
    if (textLayer && rowNodes === null) {
      rowNodes = rows.map(function (row, r) { return document.createTextNode(r < ZOQDOX_ROWS - 1 ? '\n' : ''); });
      textLayer.replaceChildren.apply(textLayer, rowNodes);
    }
    for (var r = 0; r < ZOQDOX_ROWS; r++) {
      if (!changedRows[r]) continue;
      var text = zoqdoxText(shown, r * ZOQDOX_COLUMNS * 2, ZOQDOX_COLUMNS, 2);
      if (text === rows[r]) continue;
      rows[r] = text;
      if (rowNodes !== null) rowNodes[r].data = r < ZOQDOX_ROWS - 1 ? text + '\n' : text;
    }
  }

  // Brings the canvas and the text up to date with page (4000 bytes).
  this.present = function (page, column, row, visible) {
    readPhases();
    var changedRows = new Array(ZOQDOX_ROWS).fill(!drawnOnce);
    var oldCursor = cursorCell();
    var cursorMoved = column !== cursor.column || row !== cursor.row || visible !== cursor.visible;
    cursor.column = column;
    cursor.row = row;
    cursor.visible = visible;
    for (var i = 0; i < 2000; i++) {
      var c = page[2 * i];
      var a = page[2 * i + 1];
      if (drawnOnce && c === shown[2 * i] && a === shown[2 * i + 1]) continue;
      shown[2 * i] = c;
      shown[2 * i + 1] = a;
      changedRows[Math.floor(i / ZOQDOX_COLUMNS)] = true;
      drawCell(i);
    }
    if (cursorMoved) {
      drawCell(oldCursor);
      drawCell(cursorCell());
    }
    drawnOnce = true;
    putDirty();
    updateText(changedRows);
    schedule();
  };

  this.page = function () {
    return shown.slice();
  };

  this.rows = function () {
    return rows.slice();
  };

  // The preference changed: the blinking cells and the cursor as it now asks.
  function onMotionPreference() {
    if (timer !== null) clearTimeout(timer);
    tick();
  }
  if (stillQuery !== null) stillQuery.addEventListener('change', onMotionPreference);

  this.stop = function () {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (stillQuery !== null) stillQuery.removeEventListener('change', onMotionPreference);
  };

  this.blinking = function () {
    return timer !== null;
  };
}
