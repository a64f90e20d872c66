// The reader on a touch screen. Where the device has one (a coarse pointer,
// or at the first touch), the on-screen keys are shown below the screen:
// the keys the system reads now, each sending what its hardware key sends. Over the screen, a tap on
// a menu choice chooses it (the highlight moved there by Up or Down, then
// Enter, as a keyboard would), and a vertical swipe is the mouse's vertical
// motion, the text following the finger row by row; the page itself does
// not scroll or zoom under it (touch-action). While the system takes typed
// text, an editable element of the page has the focus so that the soft
// keyboard opens; what is typed there reaches the system one character at a
// time, as the hardware keys would, and a tap elsewhere on the screen gives
// the focus back to the reader.
//
// input (input.js) sends keys and vertical motion to the module; meaning
// (meaning.js) knows where the menu's choices are, as the system says.

function ZoqdoxTouch(elements, input, meaning) {
  var keys = elements.keys;
  var host = elements.host;
  var canvas = elements.canvas;
  var field = elements.typing;
  var coarse = typeof window.matchMedia === 'function' ? window.matchMedia('(any-pointer: coarse)') : null;
  var swipe = null;  // the finger's touch and the rows it has moved
  var wantText = false;
  var record = null;  // what the system last said
  var composing = null;  // the word an input method is composing, or null
  var flushed = false;  // that word already went to the system
  var waitingKeys = [];  // keys that came while a word was being composed

  function showKeys() {
    if (!keys.hidden) return;
    keys.hidden = false;
    arrange();
    suggestTurning();
  }

  // Where a point is on the screen, in cells from its top left corner
  // (fractions of a cell), or null off it.
  function cellAt(clientX, clientY) {
    var box = canvas.getBoundingClientRect();
    if (box.height <= 0 || box.width <= 0) return null;
    return { column: (clientX - box.left) * ZOQDOX_COLUMNS / box.width,
      row: (clientY - box.top) * ZOQDOX_ROWS / box.height };
  }

  function topLayer() {
    return record !== null && record.layers.length > 0 ? record.layers[record.layers.length - 1] : null;
  }

  // The answer of the question on top under the point: its cells, a cell
  // either side and half a row above and below.
  function answerAt(at) {
    var top = topLayer();
    if (top === null || at === null) return null;
    return top.parts.find(function (p) {
      return p.part === 'answer' && Math.abs(at.row - (p.row - 0.5)) <= 1 &&
        at.column >= p.column - 2 && at.column <= p.column - 1 + p.text.length + 1;
    }) || null;
  }

  // Any key changes the answer the question shows: keys until the chosen
  // one is shown, each once the system has taken the last, then Enter.
  function chooseAnswer(answer) {
    var tries = 0;
    function step() {
      var top = topLayer();
      var now = top === null ? null : top.parts.find(function (p) { return p.part === 'answer' && p.index === answer.index; });
      if (!now) return;
      if (now.current || tries >= 4) {
        input.key('Enter');
        return;
      }
      tries++;
      input.key(' ');
      input.idle().then(step);
    }
    step();
  }

  function waitsForAnyKey() {
    var top = topLayer();
    return top !== null && record.keys.any && top.parts.some(function (p) { return p.part === 'continue'; });
  }

  // A tap or a click at a point of the screen: the choice or the answer
  // there chosen; a tap (anyKey) also goes on from a screen that waits for
  // any key. Returns whether it did something.
  function choose(at, anyKey) {
    var choice = meaning && at !== null ? meaning.choiceAt(at.row) : null;
    if (choice !== null) {
      var steps = choice.index - choice.current;
      for (var i = 0; i < Math.abs(steps); i++) input.key(steps > 0 ? 'ArrowDown' : 'ArrowUp');
      input.key('Enter');
      return true;
    }
    var answer = answerAt(at);
    if (answer !== null) {
      chooseAnswer(answer);
      return true;
    }
    if (anyKey && waitsForAnyKey()) {
      input.key('Enter');
      return true;
    }
    return false;
  }

  // A finger on a button sends its key at the touch's end, as soon as the
  // browser says it ended (the click it would make of the tap comes later,
  // after its gesture detection, and is not made); a mouse's click or a
  // keyboard's Enter on a focused button sends it at the click.
  function onKeyTouch(e) {
    if (e.target.closest('button[data-key]') === null) return;
    e.preventDefault();
    onKey(e);
  }

  function onKey(e) {
    var button = e.target.closest('button[data-key]');
    if (!button) return;
    // A word still being composed is what was typed before this key.
    flushComposition();
    if (button.dataset.ctrl === 'true') {
      input.keyEvent({ key: button.dataset.key, code: '', shiftKey: false, ctrlKey: true, altKey: false, metaKey: false });
    } else {
      input.key(button.dataset.key);
    }
    // The reader keeps the focus (and the soft keyboard stays closed),
    // unless the system takes text: then the field keeps it.
    if (wantText) field.focus({ preventScroll: true });
    else host.focus({ preventScroll: true });
  }

  function onTouchStart(e) {
    showKeys();
    if (e.touches.length !== 1) {
      swipe = null;
      return;
    }
    var t = e.touches[0];
    swipe = { id: t.identifier, startY: t.clientY, at: cellAt(t.clientX, t.clientY), moved: 0 };
    input.swipeStart();
  }

  function onTouchMove(e) {
    if (swipe === null) return;
    var t = Array.from(e.changedTouches).find(function (c) { return c.identifier === swipe.id; });
    if (!t) return;
    e.preventDefault();
    var box = canvas.getBoundingClientRect();
    // Whole rows of travel (a hair short of a row, from rounding, is a row).
    var travel = (t.clientY - swipe.startY) * ZOQDOX_ROWS / box.height;
    var rows = Math.trunc(travel + Math.sign(travel) * 1e-3);
    if (rows === swipe.moved) return;
    // The text follows the finger: a finger moving up is the mouse moving
    // down, which scrolls the text up.
    input.vertical(swipe.moved - rows);
    swipe.moved = rows;
  }

  function onTouchEnd(e) {
    if (swipe === null) return;
    var t = Array.from(e.changedTouches).find(function (c) { return c.identifier === swipe.id; });
    if (!t) return;
    var tapped = swipe.moved === 0 && Math.abs(t.clientY - swipe.startY) < 10;
    var at = swipe.at;
    swipe = null;
    if (!tapped) return;
    // A tap is handled here, not as the mouse events the browser would
    // make of it.
    e.preventDefault();
    if (wantText) {
      field.focus({ preventScroll: true });
      return;
    }
    host.focus({ preventScroll: true });
    choose(at, true);
  }

  // A mouse's click (not the end of a drag that selected text).
  function onClick(e) {
    if (wantText || e.button !== 0) return;
    var selection = window.getSelection();
    if (selection && !selection.isCollapsed) return;
    if (choose(cellAt(e.clientX, e.clientY), false)) e.preventDefault();
  }

  // The soft keyboard's text: one character at a time, as typed keys; its
  // Enter and Backspace as those keys. The field itself stays empty but for
  // a word an input method is composing, which shows there and arrives when
  // the composition ends; an Enter or Backspace that comes before it waits
  // for it.
  function typedKey(name) {
    if (composing !== null && !flushed) waitingKeys.push(name);
    else input.key(name);
  }

  function onBeforeInput(e) {
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    e.preventDefault();
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      typedKey('Enter');
    } else if (e.inputType === 'deleteContentBackward') {
      typedKey('Backspace');
    } else if (typeof e.data === 'string') {
      Array.from(e.data).forEach(typedKey);
    }
  }

  function onCompositionStart() {
    composing = '';
    flushed = false;
    field.classList.add('zoqdox-composing');
  }

  function onCompositionUpdate(e) {
    composing = e.data || '';
  }

  function onCompositionEnd(e) {
    var word = flushed ? '' : e.data || '';
    composing = null;
    flushed = false;
    field.classList.remove('zoqdox-composing');
    Array.from(word).forEach(function (ch) { input.key(ch); });
    field.value = '';
    var waiting = waitingKeys;
    waitingKeys = [];
    waiting.forEach(function (name) { input.key(name); });
  }

  // An on-screen key while a word is composed: the word goes first.
  function flushComposition() {
    if (composing === null || flushed) return;
    var word = composing;
    flushed = true;
    field.value = '';
    Array.from(word).forEach(function (ch) { input.key(ch); });
    var waiting = waitingKeys;
    waitingKeys = [];
    waiting.forEach(function (name) { input.key(name); });
  }

  // Keys the soft keyboard sends as key events (Enter, Backspace, and a
  // hardware keyboard's keys while the field has the focus) go to the
  // reader as they would from the reader's own element.
  function onFieldKey(e) {
    if (e.key === 'Unidentified' || e.key === 'Process' || e.isComposing) return;
    if (e.key.length === 1 || e.key === 'Backspace' || e.key === 'Enter') return;  // beforeinput has them
    if (composing !== null) {
      flushComposition();
    }
    input.keyEvent(e);
  }

  // The platform's hint: the system takes typed text (1) or is done (0).
  // The field is there only while it is in use on a touch screen.
  this.wantText = function (on) {
    var touching = !keys.hidden;
    wantText = on && touching;
    if (wantText) {
      field.hidden = false;
      field.focus({ preventScroll: true });
    } else if (!field.hidden) {
      if (document.activeElement === field) host.focus({ preventScroll: true });
      field.hidden = true;
    }
  };

  // The on-screen keys are the keys the system reads now, as it says.
  var keysShown = '';
  var buttons = [];
  this.said = function (said) {
    record = said;
    var shown = JSON.stringify(said.keys.keys);
    if (shown === keysShown) return;
    keysShown = shown;
    buttons = said.keys.keys.map(function (k) {
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = k.key;
      if (k.ctrl) button.dataset.ctrl = 'true';
      button.textContent = k.label;
      return button;
    });
    arrange();
  };

  // As many keys a row as the widest label allows, the rows even (none
  // more than one key shorter than another), so no key is left alone on a
  // row of its own.
  var measure = document.createElement('canvas').getContext('2d');
  var kGap = 4;
  var kLeast = 48;
  function arrange() {
    if (keys.hidden) {
      keys.replaceChildren.apply(keys, buttons);
      return;
    }
    measure.font = '16px monospace';
    var widest = buttons.reduce(function (w, b) { return Math.max(w, measure.measureText(b.textContent).width); }, 0);
    var least = Math.max(kLeast, Math.ceil(widest) + 12);
    var room = keys.clientWidth - 2 * kGap;
    var perRow = Math.max(1, Math.floor((room + kGap) / (least + kGap)));
    var rows = Math.max(1, Math.ceil(buttons.length / perRow));
    var made = [];
    var at = 0;
    for (var r = 0; r < rows; r++) {
      var count = Math.floor(buttons.length / rows) + (r < buttons.length % rows ? 1 : 0);
      var row = document.createElement('div');
      row.className = 'zoqdox-key-row';
      row.replaceChildren.apply(row, buttons.slice(at, at + count));
      at += count;
      made.push(row);
    }
    keys.replaceChildren.apply(keys, made);
  }

  // In portrait, once: the screen is larger with the phone on its side.
  var turnQuery = typeof window.matchMedia === 'function' ? window.matchMedia('(orientation: portrait)') : null;
  var kTurnSeen = 'zoqdox-turn-seen';
  function turnSeen() {
    try {
      return window.localStorage.getItem(kTurnSeen) === '1';
    } catch {
      return false;
    }
  }
  function dismissTurn() {
    if (!elements.turn || elements.turn.hidden) return;
    elements.turn.hidden = true;
    try {
      window.localStorage.setItem(kTurnSeen, '1');
    } catch {
      // A page without storage may suggest it again next time.
    }
  }
  function suggestTurning() {
    if (!elements.turn || turnQuery === null || !turnQuery.matches || turnSeen()) return;
    elements.turn.hidden = false;
  }
  function onTurn() {
    if (turnQuery !== null && !turnQuery.matches) dismissTurn();
  }

  function onCoarse() {
    if (coarse.matches) showKeys();
  }

  function onResize() {
    if (!keys.hidden) arrange();
  }

  keys.addEventListener('click', onKey);
  host.addEventListener('click', onClick);
  window.addEventListener('resize', onResize);
  if (turnQuery !== null) turnQuery.addEventListener('change', onTurn);
  if (elements.turnClose) elements.turnClose.addEventListener('click', dismissTurn);
  keys.addEventListener('touchend', onKeyTouch, { passive: false });
  host.addEventListener('touchstart', onTouchStart, { passive: true });
  host.addEventListener('touchmove', onTouchMove, { passive: false });
  host.addEventListener('touchend', onTouchEnd, { passive: false });
  field.addEventListener('beforeinput', onBeforeInput);
  field.addEventListener('keydown', onFieldKey);
  field.addEventListener('compositionstart', onCompositionStart);
  field.addEventListener('compositionupdate', onCompositionUpdate);
  field.addEventListener('compositionend', onCompositionEnd);
  if (coarse !== null) {
    coarse.addEventListener('change', onCoarse);
    onCoarse();
  }

  this.stop = function () {
    keys.removeEventListener('click', onKey);
    host.removeEventListener('click', onClick);
    window.removeEventListener('resize', onResize);
    if (turnQuery !== null) turnQuery.removeEventListener('change', onTurn);
    if (elements.turnClose) elements.turnClose.removeEventListener('click', dismissTurn);
    if (elements.turn) elements.turn.hidden = true;
    keys.removeEventListener('touchend', onKeyTouch);
    host.removeEventListener('touchstart', onTouchStart);
    host.removeEventListener('touchmove', onTouchMove);
    host.removeEventListener('touchend', onTouchEnd);
    field.removeEventListener('beforeinput', onBeforeInput);
    field.removeEventListener('keydown', onFieldKey);
    field.removeEventListener('compositionstart', onCompositionStart);
    field.removeEventListener('compositionupdate', onCompositionUpdate);
    field.removeEventListener('compositionend', onCompositionEnd);
    if (coarse !== null) coarse.removeEventListener('change', onCoarse);
    if (document.activeElement === field) field.blur();
  };
}
