// The page's services of the web backend: the printable page of a print
// job, the download of an exported file, the bell, a turn of the event
// loop, and the end of the run. The page (index.html) hands the module its
// elements as Module.zoqdoxElements; all of this lives in Module.zoqdox.

function zoqdoxCss(colour) {
  return 'rgb(' + ZOQDOX_PALETTE[colour].join(',') + ')';
}

// The final screen's rows in their colours, row r up to lengths[r] cells
// (the module says which rows and cells are left on the screen): what the
// terminal leaves in the shell's window.
function zoqdoxFarewell(page, lengths) {
  var block = document.createElement('pre');
  for (var row = 0; row < lengths.length; row++) {
    var line = document.createElement('div');
    for (var col = 0; col < lengths[row]; col++) {
      var at = (row * ZOQDOX_COLUMNS + col) * 2;
      var span = document.createElement('span');
      span.textContent = String.fromCodePoint(zoqdoxGlyphs[page[at]]);
      span.style.color = zoqdoxCss(page[at + 1] & 0x0F);
      span.style.backgroundColor = zoqdoxCss((page[at + 1] >> 4) & 0x07);
      line.appendChild(span);
    }
    block.appendChild(line);
  }
  return block;
}

function ZoqdoxPage(elements, input, screen, layout, touch) {
  var channel = new MessageChannel();
  var turns = [];
  var audio = null;
  var lastDownload = null;

  channel.port1.onmessage = function () {
    var w = turns.shift();
    if (w) w();
  };

  // Resumes w after the browser has handled what is waiting (a task, not a
  // timer: no clamping to 4 ms).
  this.nextTurn = function (w) {
    turns.push(w);
    channel.port2.postMessage(0);
  };

  // The PC speaker's beep: 896 Hz (the BIOS's timer divisor 533h).
  this.bell = function () {
    try {
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      if (audio === null) audio = new Context();
      audio.resume();
      var tone = audio.createOscillator();
      var gain = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 1193182 / 0x533;
      gain.gain.value = 0.05;
      tone.connect(gain).connect(audio.destination);
      tone.onended = function () { audio.suspend(); };
      tone.start();
      tone.stop(audio.currentTime + 0.25);
    } catch {
      // A page without sound has no bell.
    }
  };

  // The pages of a finished job, as text.
  this.print = function (pages) {
    var area = elements.print;
    area.textContent = '';
    pages.forEach(function (text) {
      var sheet = document.createElement('pre');
      sheet.className = 'zoqdox-print-page';
      sheet.textContent = text;
      area.appendChild(sheet);
    });
    // After the system has closed its box and waits again.
    setTimeout(function () { window.print(); }, 0);
  };

  this.canDownload = function () {
    return typeof Blob === 'function' && typeof URL.createObjectURL === 'function' &&
      'download' in HTMLAnchorElement.prototype;
  };

  this.download = function (name, bytes) {
    try {
      if (lastDownload !== null) URL.revokeObjectURL(lastDownload);
      lastDownload = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      var link = document.createElement('a');
      link.href = lastDownload;
      link.download = name;
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      return true;
    } catch {
      return false;
    }
  };

  this.leave = function (page, lengths, status) {
    screen.stop();
    layout.stop();
    if (touch) touch.stop();
    if (elements.keys) elements.keys.hidden = true;
    input.stop();
    input.halted();
    elements.onLeave(zoqdoxFarewell(page, lengths), status);
  };
}

(function () {
  var e = Module.zoqdoxElements;
  var meaning = e.meaning ? new ZoqdoxMeaning(e.host, e.meaning) : null;
  var screen = new ZoqdoxScreen(e.canvas, e.text, e.capture || null);
  var input = new ZoqdoxInput(e.host, e.canvas, e.early || []);
  // The page's loader placed the screen (layout.js) before the program came.
  var layout = e.layout || new ZoqdoxLayout(e.host, e.stage, e.canvas, e.text, e.aspect || null, e.keys || null);
  var touch = e.keys && e.typing ? new ZoqdoxTouch(e, input, meaning) : null;
  Module.zoqdox = {
    screen: screen,
    input: input,
    layout: layout,
    touch: touch,
    page: new ZoqdoxPage(e, input, screen, layout, touch),
    // What the system says its screen means and which keys it reads, for
    // every part of the page that presents more than the cells.
    said: function (record) {
      this.record = record;
      if (meaning) meaning.said(record);
      if (touch) touch.said(record);
    },
  };
  input.focus();
})();
