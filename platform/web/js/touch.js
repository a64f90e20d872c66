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

  function showKeys() {
    if (keys.hidden) keys.hidden = false;
  }

  function rowAt(clientY) {
    var box = canvas.getBoundingClientRect();
    if (box.height <= 0) return -1;
    return Math.floor((clientY - box.top) * ZOQDOX_ROWS / box.height);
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
    swipe = { id: t.identifier, startY: t.clientY, row: rowAt(t.clientY), moved: 0 };
    input.swipeStart();
  }

  function onTouchMove(e) {
    if (swipe === null) return;
    var t = Array.from(e.changedTouches).find(function (c) { return c.identifier === swipe.id; });
    if (!t) return;
    e.preventDefault();
    var box = canvas.getBoundingClientRect();
    var rows = Math.trunc((t.clientY - swipe.startY) * ZOQDOX_ROWS / box.height);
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
    var row = swipe.row;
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
    var choice = meaning ? meaning.choiceAt(row) : null;
    if (choice === null) return;
    var steps = choice.index - choice.current;
    for (var i = 0; i < Math.abs(steps); i++) input.key(steps > 0 ? 'ArrowDown' : 'ArrowUp');
    input.key('Enter');
  }

  // The soft keyboard's text: one character at a time, as typed keys; its
  // Enter and Backspace as those keys. The field itself stays empty. Text
  // that an input method composed arrives when the composition ends.
  function onBeforeInput(e) {
    if (e.isComposing || e.inputType === 'insertCompositionText') return;
    e.preventDefault();
    if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') {
      input.key('Enter');
    } else if (e.inputType === 'deleteContentBackward') {
      input.key('Backspace');
    } else if (typeof e.data === 'string') {
      Array.from(e.data).forEach(function (ch) { input.key(ch); });
    }
  }

  function onCompositionEnd(e) {
    Array.from(e.data || '').forEach(function (ch) { input.key(ch); });
    field.value = '';
  }

  // Keys the soft keyboard sends as key events (Enter, Backspace, and a
  // hardware keyboard's keys while the field has the focus) go to the
  // reader as they would from the reader's own element.
  function onFieldKey(e) {
    if (e.key === 'Unidentified' || e.key === 'Process' || e.isComposing) return;
    if (e.key.length === 1 || e.key === 'Backspace' || e.key === 'Enter') return;  // beforeinput has them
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
  this.said = function (record) {
    var shown = JSON.stringify(record.keys.keys);
    if (shown === keysShown) return;
    keysShown = shown;
    keys.replaceChildren.apply(keys, record.keys.keys.map(function (k) {
      var button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = k.key;
      if (k.ctrl) button.dataset.ctrl = 'true';
      button.textContent = k.label;
      return button;
    }));
  };

  function onCoarse() {
    if (coarse.matches) showKeys();
  }

  keys.addEventListener('click', onKey);
  keys.addEventListener('touchend', onKeyTouch, { passive: false });
  host.addEventListener('touchstart', onTouchStart, { passive: true });
  host.addEventListener('touchmove', onTouchMove, { passive: false });
  host.addEventListener('touchend', onTouchEnd, { passive: false });
  field.addEventListener('beforeinput', onBeforeInput);
  field.addEventListener('keydown', onFieldKey);
  field.addEventListener('compositionend', onCompositionEnd);
  if (coarse !== null) {
    coarse.addEventListener('change', onCoarse);
    onCoarse();
  }

  this.stop = function () {
    keys.removeEventListener('click', onKey);
    keys.removeEventListener('touchend', onKeyTouch);
    host.removeEventListener('touchstart', onTouchStart);
    host.removeEventListener('touchmove', onTouchMove);
    host.removeEventListener('touchend', onTouchEnd);
    field.removeEventListener('beforeinput', onBeforeInput);
    field.removeEventListener('keydown', onFieldKey);
    field.removeEventListener('compositionend', onCompositionEnd);
    if (coarse !== null) coarse.removeEventListener('change', onCoarse);
    if (document.activeElement === field) field.blur();
  };
}
