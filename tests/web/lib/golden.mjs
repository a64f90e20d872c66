// Golden screens (tests/support/golden.h describes the format) read into
// 4000 bytes, compared cell by cell; the font table and code page of the
// web build read from its generated font.js.
import fs from 'node:fs';
import vm from 'node:vm';

export function loadFontTable(file, codePage = 437) {
  const context = {};
  vm.runInNewContext(fs.readFileSync(file, 'utf8'), context);
  if (vm.runInContext(`zoqdoxUseCodePage(${Number(codePage)})`, context) !== 1) throw new Error(`no code page ${codePage}`);
  const hex = vm.runInContext('zoqdoxFontHex', context);
  const font = new Uint8Array(hex.length / 2);
  for (let i = 0; i < font.length; i++) font[i] = parseInt(hex.substr(2 * i, 2), 16);
  return { font, cp437: Array.from(vm.runInContext('zoqdoxGlyphs', context)) };
}

// The byte of each glyph of the golden format (00h is written as U+2400).
function glyphBytes(cp437) {
  const map = new Map();
  for (let b = 255; b >= 1; b--) map.set(cp437[b], b);
  map.set(0x20, 0x20);
  map.set(0x2400, 0);
  return map;
}

export function parseGolden(text, cp437) {
  const bytes = glyphBytes(cp437);
  const screen = new Uint8Array(4000);
  let section = '';
  for (const line of text.split('\n')) {
    if (line.startsWith('#') || line.trim() === '') continue;
    if (line === 'glyphs' || line === 'colours') {
      section = line;
      continue;
    }
    const row = parseInt(line.slice(0, 2), 10);
    if (!(row >= 1 && row <= 25)) throw new Error(`bad golden line: ${line}`);
    const base = (row - 1) * 160;
    if (section === 'glyphs') {
      const glyphs = Array.from(line.slice(4, line.lastIndexOf('|')));
      if (glyphs.length !== 80) throw new Error(`row ${row}: ${glyphs.length} glyphs`);
      glyphs.forEach((g, c) => {
        const b = bytes.get(g.codePointAt(0));
        if (b === undefined) throw new Error(`row ${row}: no byte for ${g}`);
        screen[base + 2 * c] = b;
      });
    } else {
      for (const run of line.slice(3).trim().split(/\s+/)) {
        const [columns, attr] = run.split(':');
        const [first, last] = columns.split('-').map(Number);
        for (let c = first; c <= (last || first); c++) screen[base + 2 * (c - 1) + 1] = parseInt(attr, 16);
      }
    }
  }
  return screen;
}

export function readGolden(file, cp437) {
  return parseGolden(fs.readFileSync(file, 'utf8'), cp437);
}

// The differing cells, described, at most limit of them.
export function screenDifferences(shown, expected, cp437, limit = 12) {
  const out = [];
  let count = 0;
  const show = (s, i) => `'${String.fromCodePoint(cp437[s[2 * i]])}' ${s[2 * i + 1].toString(16).padStart(2, '0')}`;
  for (let i = 0; i < 2000; i++) {
    if (shown[2 * i] === expected[2 * i] && shown[2 * i + 1] === expected[2 * i + 1]) continue;
    if (count++ < limit) out.push(`column ${(i % 80) + 1} row ${Math.floor(i / 80) + 1}: shown ${show(shown, i)}, expected ${show(expected, i)}`);
  }
  if (count > limit) out.push(`... ${count} cells in all`);
  return out;
}

// The rows as the page's text shows them: code page 437 as Unicode.
export function screenRows(screen, cp437) {
  const rows = [];
  for (let r = 0; r < 25; r++) {
    let text = '';
    for (let c = 0; c < 80; c++) text += String.fromCodePoint(cp437[screen[(r * 80 + c) * 2]]);
    rows.push(text);
  }
  return rows;
}
