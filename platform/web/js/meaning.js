// What the screen means, for assistive technology: a visually hidden layer
// beside the canvas that says it in the screen's own words. The 80x25 text
// mirror (zoqdox-text) is for find and copy and is hidden from assistive
// technology; reading it aloud would be 2000 cells of frames and block art
// on every change. This layer is derived only from what the page is shown
// (page 0 and the cursor, at the platform's boundary) and the known layout
// of the system's screens, found by their own fixed texts:
//   the menu        its two choices as a list, the highlighted one selected
//   the viewer      its content rows (below the three header rows) without
//                   frame or art characters and the "% Read" figure: one
//                   polite announcement per change; in search mode the
//                   matches (red background) marked
//   the dialog      the search dialog: its prompt as the field's label, the
//                   field's text (the prompt's columns on the row below), the
//                   case question as a choice of two
//   message boxes   "Printer not ready!", "End of Search!" and the export's
//                   result as alerts

var ZOQDOX_MENU_CHOICES = ['Use our own viewer', 'Create ASCII DoX'];
var ZOQDOX_PROMPT = 'Enter text string to search for:';
var ZOQDOX_CASE_QUESTION = 'Case-sensitive search?';
var ZOQDOX_ALERTS = ['Printer not ready!', 'End of Search!'];
var ZOQDOX_EXPORTING = 'Creating ASCII DoX...';
var ZOQDOX_CONTINUE = '[ Press any key to continue ]';
var ZOQDOX_HEADER_ROWS = 3;
var ZOQDOX_MATCH_BACKGROUND = 4;  // red
// The export box: its first row's text from the box's column 4, the result
// on its fifth row from column 3 to the end of its 46 columns.
var ZOQDOX_EXPORT_TEXT_COLUMN = 4;
var ZOQDOX_EXPORT_RESULT_COLUMN = 3;
var ZOQDOX_EXPORT_RESULT_ROWS = 4;
var ZOQDOX_EXPORT_WIDTH = 46;

// Box drawing, blocks and shades: frames and art, not words.
function zoqdoxPlain(text) {
  return text.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' ').trim();
}

function ZoqdoxMeaning(host, layer) {
  var rows = [];
  var attributes = [];
  var said = '';  // what the layer shows, to change it only when it changes
  var menuShown = null;  // the menu's choices while it is on the screen

  function make(tag, attrs, text) {
    var e = document.createElement(tag);
    Object.keys(attrs || {}).forEach(function (k) { e.setAttribute(k, attrs[k]); });
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // The live regions are there from the start: a region added together
  // with its text is not announced by every screen reader.
  var alert = make('div', { id: 'zoqdox-alert', role: 'alert' });
  var status = make('div', { id: 'zoqdox-status', role: 'status', 'aria-live': 'polite', 'aria-atomic': 'true' });
  var view = make('div', { id: 'zoqdox-view' });
  layer.replaceChildren(view, status, alert);

  function find(text) {
    for (var r = 0; r < ZOQDOX_ROWS; r++) {
      var c = rows[r].indexOf(text);
      if (c >= 0) return { row: r, column: c };
    }
    return null;
  }

  function background(r, c) {
    return (attributes[r][c] >> 4) & 0x07;
  }

  // A choice drawn highlighted: its background is not that of the same
  // column on the row its choices are asked on (the menu's row above its
  // first choice; the case question's own row).
  function highlighted(r, c, askedRow) {
    return askedRow >= 0 && background(r, c) !== background(askedRow, c);
  }

  function menu() {
    var places = ZOQDOX_MENU_CHOICES.map(find);
    if (places.some(function (p) { return p === null; })) return null;
    return { kind: 'menu', choices: ZOQDOX_MENU_CHOICES.map(function (text, i) {
      return { text: text, row: places[i].row,
        selected: highlighted(places[i].row, places[i].column, places[0].row - 1) };
    }) };
  }

  function dialog(prompt) {
    var fieldRow = rows[prompt.row + 1] || '';
    var field = fieldRow.substr(prompt.column, ZOQDOX_PROMPT.length).replace(/\u2591/g, ' ').trim();
    var result = { kind: 'dialog', field: field, question: null };
    var question = find(ZOQDOX_CASE_QUESTION);
    if (question !== null && question.row + 1 < ZOQDOX_ROWS) {
      var r = question.row + 1;
      var answers = [];
      var pattern = /\b(yes|no)\b/gi;
      var m;
      while ((m = pattern.exec(rows[r])) !== null) {
        answers.push({ text: m[1].toLowerCase(), selected: highlighted(r, m.index, question.row) });
      }
      if (answers.length === 2) result.question = answers;
    }
    return result;
  }

  // The content rows as lines of runs of plain text, matches marked.
  function content(searching) {
    var lines = [];
    for (var r = ZOQDOX_HEADER_ROWS; r < ZOQDOX_ROWS; r++) {
      var runs = [];
      for (var c = 0; c < ZOQDOX_COLUMNS; c++) {
        var match = searching && background(r, c) === ZOQDOX_MATCH_BACKGROUND;
        if (runs.length === 0 || runs[runs.length - 1].match !== match) runs.push({ text: '', match: match });
        runs[runs.length - 1].text += rows[r][c];
      }
      runs.forEach(function (run) { run.text = run.text.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' '); });
      runs[0].text = runs[0].text.replace(/^ /, '');
      runs[runs.length - 1].text = runs[runs.length - 1].text.replace(/ $/, '');
      runs = runs.filter(function (run) { return run.text !== ''; });
      if (runs.some(function (run) { return run.text.trim() !== ''; })) lines.push(runs);
    }
    return lines;
  }

  function viewer() {
    var header = rows[1] || '';
    var read = /% Read\s+(\d+)/.exec(header);
    var searching = header.indexOf('[ SEARCH MODE ]') >= 0;
    if (read === null && !searching) return null;
    return { kind: 'viewer', read: read ? read[1] : null, searching: searching, lines: content(searching) };
  }

  function alertText() {
    for (var i = 0; i < ZOQDOX_ALERTS.length; i++) if (find(ZOQDOX_ALERTS[i]) !== null) return ZOQDOX_ALERTS[i];
    var exporting = find(ZOQDOX_EXPORTING);
    if (exporting !== null && find(ZOQDOX_CONTINUE) !== null) {
      var r = exporting.row + ZOQDOX_EXPORT_RESULT_ROWS;
      var box = exporting.column - ZOQDOX_EXPORT_TEXT_COLUMN;
      var from = Math.max(0, box + ZOQDOX_EXPORT_RESULT_COLUMN);
      if (r < ZOQDOX_ROWS) return zoqdoxPlain(rows[r].substring(from, box + ZOQDOX_EXPORT_WIDTH));
    }
    return '';
  }

  function classify() {
    var prompt = find(ZOQDOX_PROMPT);
    if (prompt !== null) return dialog(prompt);
    return menu() || viewer() || { kind: 'other' };
  }

  function renderMenu(state) {
    var list = make('div', { role: 'listbox', 'aria-label': 'Menu' });
    state.choices.forEach(function (choice, i) {
      list.appendChild(make('div', { role: 'option', id: 'zoqdox-choice-' + (i + 1),
        'aria-selected': choice.selected ? 'true' : 'false' }, choice.text));
    });
    return list;
  }

  function renderViewer(state) {
    var lines = state.lines.map(function (runs) {
      var line = make('p');
      runs.forEach(function (run) {
        line.appendChild(run.match ? make('mark', {}, run.text) : document.createTextNode(run.text));
      });
      return line;
    });
    if (state.read !== null) lines.push(make('p', {}, '% Read ' + state.read));
    status.setAttribute('aria-label', state.searching ? 'Search results' : 'Page');
    status.replaceChildren.apply(status, lines);
  }

  function renderDialog(state) {
    var box = make('div', { role: 'dialog', 'aria-label': 'Search' });
    box.appendChild(make('label', { id: 'zoqdox-prompt', for: 'zoqdox-field' }, ZOQDOX_PROMPT));
    var field = make('input', { id: 'zoqdox-field', type: 'text', readonly: '', tabindex: '-1',
      autocomplete: 'off', spellcheck: 'false' });
    field.value = state.field;
    box.appendChild(field);
    if (state.question !== null) {
      var group = make('div', { role: 'radiogroup', 'aria-labelledby': 'zoqdox-question' });
      group.appendChild(make('span', { id: 'zoqdox-question' }, ZOQDOX_CASE_QUESTION));
      state.question.forEach(function (answer) {
        group.appendChild(make('span', { role: 'radio', 'aria-checked': answer.selected ? 'true' : 'false' },
          answer.text));
      });
      box.appendChild(group);
    }
    return box;
  }

  // The menu's choice on screen row `row` (0-based) and the highlighted
  // one's index, or null where there is none.
  this.choiceAt = function (row) {
    if (menuShown === null) return null;
    var index = menuShown.findIndex(function (c) { return c.row === row; });
    var current = menuShown.findIndex(function (c) { return c.selected; });
    return index < 0 || current < 0 ? null : { index: index, current: current };
  };

  // Brings the layer up to date with page (4000 bytes of page 0).
  this.update = function (page) {
    rows = [];
    attributes = [];
    for (var r = 0; r < ZOQDOX_ROWS; r++) {
      rows.push(zoqdoxText(page, r * ZOQDOX_COLUMNS * 2, ZOQDOX_COLUMNS, 2));
      var a = [];
      for (var c = 0; c < ZOQDOX_COLUMNS; c++) a.push(page[(r * ZOQDOX_COLUMNS + c) * 2 + 1]);
      attributes.push(a);
    }
    var state = classify();
    menuShown = state.kind === 'menu' ? state.choices : null;
    var alerting = alertText();
    if (alert.textContent !== alerting) alert.textContent = alerting;
    var key = JSON.stringify(state);
    if (key === said) return;
    said = key;
    var shown = state.kind === 'menu' ? renderMenu(state) : state.kind === 'dialog' ? renderDialog(state) : null;
    view.replaceChildren();
    if (shown !== null) view.appendChild(shown);
    if (state.kind === 'viewer') renderViewer(state);
    else if (status.firstChild) status.replaceChildren();
    var current = state.kind === 'menu' ? state.choices.findIndex(function (c) { return c.selected; }) : -1;
    if (current >= 0) host.setAttribute('aria-activedescendant', 'zoqdox-choice-' + (current + 1));
    else host.removeAttribute('aria-activedescendant');
  };
}
