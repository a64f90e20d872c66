// What the screen means, for assistive technology: a visually hidden layer
// beside the canvas. The 80x25 text mirror (zoqdox-text) is for find and
// copy and is hidden from assistive technology. This layer says only what
// the system itself says it shows (its record, sent with the frame it
// belongs to): which screen or box is on top, and its parts.
//   the menu        its choices as a list box, the current one selected
//   a page          its lines (one polite announcement per change), the
//                   figure read, the keys its bar offers; in search mode
//                   the matches marked
//   the dialog      a dialog that takes the focus: the prompt labels the
//                   field, the question labels its answers, and the focus
//                   goes to what is asked now
//   boxes           the print box, the export box and message boxes as
//                   alerts, with what they wait for
//   closing screen  its picture's words and that it waits for any key

// Box drawing, blocks and shades: frames and art, not words.
function zoqdoxPlain(text) {
  return text.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' ').trim();
}

// The words a part that waits for any key says where the screen shows none.
var ZOQDOX_ANY_KEY = 'Press any key';

function zoqdoxParts(layer, kind) {
  return layer.parts.filter(function (p) { return p.part === kind; })
    .sort(function (a, b) { return a.index - b.index; });
}

// Brings parent's element children to what `wanted` describes, each
// { tag, attrs, said, value, children }, keeping every element that is
// already there as it is: an element is made only where none of its tag and
// role stands at its place, and an attribute, a word or a value is written
// only where it differs. The browser then restyles and lays out only what
// changed, and the focus stays where it was.
function zoqdoxSync(parent, wanted) {
  var kids = parent.children;
  wanted.forEach(function (want, i) {
    var attrs = want.attrs || {};
    var e = kids[i];
    if (!e || e.localName !== want.tag || e.getAttribute('role') !== (attrs.role || null)) {
      var made = document.createElement(want.tag);
      if (e) parent.replaceChild(made, e);
      else parent.appendChild(made);
      e = made;
    }
    Array.from(e.attributes).forEach(function (a) {
      if (a.name !== 'data-said' && !Object.prototype.hasOwnProperty.call(attrs, a.name)) e.removeAttribute(a.name);
    });
    Object.keys(attrs).forEach(function (k) {
      if (e.getAttribute(k) !== attrs[k]) e.setAttribute(k, attrs[k]);
    });
    if (want.said === undefined) {
      if (e.hasAttribute('data-said')) e.removeAttribute('data-said');
    } else if (e.dataset.said !== want.said) {
      e.dataset.said = want.said;
    }
    if (want.value !== undefined && e.value !== want.value) e.value = want.value;
    zoqdoxSync(e, want.children || []);
  });
  while (kids.length > wanted.length) parent.removeChild(parent.lastElementChild);
}

function zoqdoxWant(tag, attrs, said, children) {
  return { tag: tag, attrs: attrs || {}, said: said, children: children || [] };
}

function ZoqdoxMeaning(host, layer) {
  // What the layer shows and what it says, to change each only when it changes.
  var said = '';
  var spokenSaid = '';
  var alertSaid = '';
  var menuShown = null;  // the menu's choices while it is on top

  // An element's words are its data-said attribute, shown by the style
  // sheet as generated content: heard by assistive technology, but not
  // found by the browser's find, which then counts each word on the screen
  // once (in the text mirror).
  function make(tag, attrs, text) {
    var e = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (k) { e.setAttribute(k, attrs[k]); });
    if (text !== undefined) e.dataset.said = text;
    return e;
  }

  // The live regions are there from the start: a region added together
  // with its text is not announced by every screen reader.
  var alert = make('div', { id: 'zoqdox-alert', role: 'alert' });
  var status = make('div', { id: 'zoqdox-status', role: 'status', 'aria-live': 'polite', 'aria-atomic': 'true' });
  var view = make('div', { id: 'zoqdox-view' });
  layer.replaceChildren(view, status, alert);

  function continueText(box) {
    var waits = zoqdoxParts(box, 'continue');
    if (waits.length === 0) return '';
    return waits[0].text !== '' ? waits[0].text : ZOQDOX_ANY_KEY;
  }

  // A page's lines as paragraphs in their words (frames and art gone,
  // blanks collapsed), the matches on each marked.
  function lines(page) {
    var matches = zoqdoxParts(page, 'match');
    return zoqdoxParts(page, 'line').map(function (l) {
      var runs = [];
      var at = 0;
      matches.filter(function (m) { return m.row === l.row; }).forEach(function (m) {
        var from = m.column - l.column;
        if (from < at || from > l.text.length) return;
        if (from > at) runs.push({ text: l.text.substring(at, from), match: false });
        runs.push({ text: l.text.substr(from, m.text.length), match: true });
        at = from + m.text.length;
      });
      if (at < l.text.length) runs.push({ text: l.text.substring(at), match: false });
      runs.forEach(function (run) { run.text = run.text.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' '); });
      if (runs.length > 0) {
        runs[0].text = runs[0].text.replace(/^ /, '');
        runs[runs.length - 1].text = runs[runs.length - 1].text.replace(/ $/, '');
      }
      return runs.filter(function (run) { return run.text !== ''; });
    }).filter(function (runs) {
      return runs.some(function (run) { return run.text.trim() !== ''; });
    }).map(function (runs) {
      return zoqdoxWant('p', {}, undefined, runs.map(function (run) {
        return zoqdoxWant(run.match ? 'mark' : 'span', {}, run.text);
      }));
    });
  }

  function keyBar(page) {
    var keys = zoqdoxParts(page, 'key');
    if (keys.length === 0) return null;
    return zoqdoxWant('ul', { id: 'zoqdox-keybar', 'aria-label': 'Keys' }, undefined,
      keys.map(function (k) { return zoqdoxWant('li', {}, k.text); }));
  }

  function renderMenu(menu) {
    return zoqdoxWant('div', { role: 'listbox', 'aria-label': 'Menu' }, undefined,
      zoqdoxParts(menu, 'choice').map(function (choice, i) {
        return zoqdoxWant('div', { role: 'option', id: 'zoqdox-choice-' + (i + 1), 'aria-label': choice.text,
          'aria-selected': choice.current ? 'true' : 'false' }, choice.text);
      }));
  }

  function renderDialog(box) {
    var prompts = zoqdoxParts(box, 'prompt');
    var asking = prompts.findIndex(function (p) { return p.current; });
    // Named by aria-label as well: generated content names nothing for
    // every tool that checks names.
    var dialog = zoqdoxWant('div', { role: 'dialog', 'aria-modal': 'true',
      'aria-label': prompts.length > 0 ? prompts[0].text : '' });
    if (prompts.length > 0) {
      dialog.children.push(zoqdoxWant('label', { id: 'zoqdox-prompt', for: 'zoqdox-field' }, prompts[0].text));
    }
    var field = zoqdoxWant('input', { id: 'zoqdox-field', type: 'text', readonly: '', tabindex: '-1',
      'aria-label': prompts.length > 0 ? prompts[0].text : '',
      autocomplete: 'off', spellcheck: 'false' });
    var typed = zoqdoxParts(box, 'field');
    field.value = typed.length > 0 ? typed[0].text : '';
    dialog.children.push(field);
    var answers = zoqdoxParts(box, 'answer');
    if (prompts.length > 1 && answers.length > 0) {
      dialog.children.push(zoqdoxWant('div', { role: 'radiogroup', 'aria-label': prompts[1].text }, undefined,
        [zoqdoxWant('span', { id: 'zoqdox-question' }, prompts[1].text)].concat(answers.map(function (answer, i) {
          return zoqdoxWant('span', { role: 'radio', id: 'zoqdox-answer-' + (i + 1), tabindex: '-1',
            'aria-label': answer.text, 'aria-checked': answer.current ? 'true' : 'false' }, answer.text);
        }))));
    }
    return { element: dialog, focus: asking === 1 ? 'answer' : 'field' };
  }

  // The words of a box that alerts: its lines, its figure, what it waits for.
  function boxText(box) {
    var words = zoqdoxParts(box, 'line').map(function (l) { return zoqdoxPlain(l.text); });
    var figure = zoqdoxParts(box, 'figure');
    if (figure.length > 0 && continueText(box) === '') words.push(figure[0].text.trim() + ' %');
    words.push(continueText(box));
    return words.filter(function (w) { return w !== ''; }).join(' ');
  }

  // The focus goes into the dialog while it is open, to what it asks now,
  // and comes back to the reader when it closes; keys reach the reader
  // from there as from the reader itself.
  // Only a move of the focus is made: a focus() call makes the browser
  // bring its style up to date at once, in the middle of the frame's writes.
  function placeFocus(target, inside) {
    var element = host;
    if (target === 'field') element = document.getElementById('zoqdox-field');
    else if (target === 'answer') element = layer.querySelector('[role=radio][aria-checked=true]');
    if (element !== null && inside && document.activeElement !== element) element.focus({ preventScroll: true });
  }

  // The menu's choice nearest to `row` (0-based, a fraction of a row from
  // the screen's top) within its own row and half a row either side, and
  // the current one's index; null where there is none.
  this.choiceAt = function (row) {
    if (menuShown === null) return null;
    var index = -1;
    var best = Infinity;
    menuShown.forEach(function (c, i) {
      var off = Math.abs(row - (c.row - 0.5));
      if (off <= 1 && off < best) {
        best = off;
        index = i;
      }
    });
    var current = menuShown.findIndex(function (c) { return c.current; });
    return index < 0 || current < 0 ? null : { index: index, current: current };
  };

  // Brings the layer up to date with the system's record. Where the menu's choices are is known at once (a tap may come before the
  // next frame); the layer's elements are written after the frame
  // (after_frame.js), from the last record said by then.
  this.said = function (record) {
    var layers = record.layers;
    if (layers.length === 0) return;
    var top = layers[layers.length - 1];
    menuShown = top.shows === 'menu' ? zoqdoxParts(top, 'choice') : null;
    zoqdoxAfterFrame('meaning', function () { write(record); });
  };

  function write(record) {
    var layers = record.layers;
    var screen = layers[0];
    var top = layers[layers.length - 1];
    // The page under a box is the one whose lines are read; a dialog is
    // heard alone.
    var page = top.shows === 'dialog' ? undefined
      : layers.slice().reverse().find(function (l) { return l.shows === 'page' || l.shows === 'search'; });
    var alerting = ['alert', 'printing', 'export'].indexOf(top.shows) >= 0 ? boxText(top) : '';
    if (alerting !== alertSaid) {
      alertSaid = alerting;
      alert.dataset.said = alerting;
    }
    // Whether the reader (or the layer within it) has the focus, before the
    // layer changes.
    var ours = document.activeElement === host || layer.contains(document.activeElement);
    var viewKey = JSON.stringify([top.shows === 'menu' ? top : null, top.shows === 'dialog' ? top : null,
      page ? zoqdoxParts(page, 'key') : null]);
    var focus = null;
    if (viewKey !== said) {
      said = viewKey;
      var shown = [];
      if (top.shows === 'menu') shown.push(renderMenu(top));
      if (top.shows === 'dialog') {
        var dialog = renderDialog(top);
        shown.push(dialog.element);
        focus = dialog.focus;
      }
      var bar = page ? keyBar(page) : null;
      if (bar !== null) shown.push(bar);
      zoqdoxSync(view, shown);
    } else if (top.shows === 'dialog') {
      focus = 'keep';
    }
    var spokenKey = JSON.stringify([screen.shows, page || null,
      ['closing', 'farewell'].indexOf(screen.shows) >= 0 ? screen : null]);
    if (spokenKey !== spokenSaid) {
      spokenSaid = spokenKey;
      var spoken = [];
      var label = null;
      if (page) {
        spoken = lines(page);
        var name = zoqdoxParts(page, 'prompt');
        var figure = zoqdoxParts(page, 'figure');
        if (page.shows === 'page' && figure.length > 0) {
          spoken.push(zoqdoxWant('p', {}, (name.length > 0 ? name[0].text + ' ' : '') + figure[0].text.trim()));
        }
        label = page.shows === 'search' ? 'Search results' : 'Page';
      } else if (screen.shows === 'closing' || screen.shows === 'farewell') {
        spoken = zoqdoxParts(screen, 'line').map(function (l) { return zoqdoxPlain(l.text); })
          .filter(function (t) { return t !== ''; }).map(function (t) { return zoqdoxWant('p', {}, t); });
        var waits = continueText(screen);
        if (waits !== '') spoken.push(zoqdoxWant('p', {}, waits));
        label = screen.shows === 'closing' ? 'Closing screen' : 'Farewell';
      }
      if (label !== null && status.getAttribute('aria-label') !== label) status.setAttribute('aria-label', label);
      zoqdoxSync(status, spoken);
    }
    var current = menuShown === null ? -1 : menuShown.findIndex(function (c) { return c.current; });
    var descendant = current >= 0 ? 'zoqdox-choice-' + (current + 1) : null;
    if (host.getAttribute('aria-activedescendant') !== descendant) {
      if (descendant !== null) host.setAttribute('aria-activedescendant', descendant);
      else host.removeAttribute('aria-activedescendant');
    }
    if (focus !== 'keep') placeFocus(focus, ours);
  }
}
