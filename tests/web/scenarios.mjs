// The scenarios (tests/scenarios) on a site built with one of their manuals
// (--manual guide, say), in Chromium or Firefox ESR: each script of the web
// face with that manual, every golden and message point against
// tests/golden and, given --reference, every point against the headless
// backend's screen for the same keys (zoqdox-web-reference), the final
// screen against its golden.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';

import { loadFontTable, readGolden, screenDifferences } from './lib/golden.mjs';
import { Reader, launchBrowser, readScenarios } from './lib/reader.mjs';
import { capturePixelFaults, captureHidden } from './lib/capture.mjs';
import { serveSite } from './lib/server.mjs';

const { values: options } = parseArgs({
  options: {
    site: { type: 'string' }, font: { type: 'string' }, manual: { type: 'string' },
    reference: { type: 'string' }, golden: { type: 'string' }, scenarios: { type: 'string' },
    browser: { type: 'string', default: 'chromium' }, lang: { type: 'string', default: 'en' },
  },
});
const scripts = [...readScenarios(options.scenarios)].filter(([, steps]) =>
  steps.manual === options.manual && (steps.faces.length === 0 || steps.faces.includes('web')));
// The scripts of one manual share its code page, which the site was built with.
const codePage = scripts.length > 0 ? scripts[0][1].codePage : 437;
const { font, cp437 } = loadFontTable(options.font, codePage);

// A timed message is up only while the reader pauses: the screen is watched
// for it instead of waiting for the reader to be idle.
const kMessageMs = 10000;

const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zoqdox-download-'));
process.on('exit', () => fs.rmSync(downloads, { recursive: true, force: true }));

let server;
let browser;
before(async () => {
  server = await serveSite(path.resolve(options.site));
  browser = await launchBrowser(options.browser, { 'browser.download.folderList': 2, 'browser.download.dir': downloads,
    'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
    'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream' });
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

const golden = (name) => readGolden(path.join(options.golden, `${name}.golden`), cp437);
const reference = (script, name) => readGolden(path.join(options.reference, script, `${name}.golden`), cp437);

async function messageShown(reader, expected) {
  const end = Date.now() + kMessageMs;
  let shown = await reader.screen();
  while (screenDifferences(shown, expected, cp437).length > 0 && Date.now() < end) {
    await new Promise((resolve) => { setTimeout(resolve, 10); });
    shown = await reader.screen();
  }
  return shown;
}

// Where the screen holds bytes above 127 of a code page other than 437: the
// page's text shows their glyphs, and the canvas draws each from that code
// page's font table (the pixels lit are its glyph's bits).
async function codePageFaults(reader, shown, where) {
  if (codePage === 437) return [];
  const faults = [];
  const rows = await reader.textRows();
  for (let row = 0; row < 25; row++) {
    let text = '';
    for (let c = 0; c < 80; c++) text += String.fromCodePoint(cp437[shown[(row * 80 + c) * 2]]);
    if (rows[row] !== text) faults.push(`${where}: row ${row + 1} of the page's text is "${rows[row]}"`);
  }
  const seen = new Set();
  for (let i = 0; i < 4000 && seen.size < 4; i += 2) {
    const ch = shown[i];
    if (ch < 0x80 || seen.has(ch)) continue;
    seen.add(ch);
    const x = ((i / 2) % 80) * 9;
    const y = Math.floor(i / 160) * 16;
    const pixels = await reader.page.evaluate((px, py) =>
      Array.from(document.getElementById('zoqdox-screen').getContext('2d').getImageData(px, py, 8, 16).data), x, y);
    const lit = (k) => pixels[4 * k] + pixels[4 * k + 1] * 256 + pixels[4 * k + 2] * 65536;
    const fg = [];
    for (let r = 0; r < 16; r++) for (let b = 0; b < 8; b++) if ((font[ch * 16 + r] & (0x80 >> b)) !== 0) fg.push(r * 8 + b);
    const on = new Set(fg.map(lit));
    const off = new Set([...Array(128).keys()].filter((k) => !fg.includes(k)).map(lit));
    if (on.size !== 1 || off.size !== 1 || [...on][0] === [...off][0]) {
      faults.push(`${where}: ${ch.toString(16)}h is not drawn from code page ${codePage}'s font`);
    }
  }
  return faults;
}

test('the site carries a manual some scenario runs on', () => {
  assert.ok(scripts.length > 0, `no scenario of the web face runs on ${options.manual}`);
});

test('the page is in the language the site was built with; its capture is the menu the reader draws', async () => {
  const reader = new Reader(browser, server.url);
  await reader.open();
  await reader.started();
  assert.equal(await reader.page.evaluate(() => document.documentElement.lang), options.lang);
  assert.deepEqual(await capturePixelFaults(reader.page), []);
  assert.equal(await captureHidden(reader.page), true, 'the capture hidden once the reader drew');
  await reader.close();
});

for (const [name, steps] of scripts) {
  test(name, async () => {
    const reader = new Reader(browser, server.url);
    await reader.open();
    await reader.started();
    const faults = [];
    for (const [verb, arg] of steps) {
      if (verb === 'message') {
        const shown = await messageShown(reader, golden(arg));
        faults.push(...screenDifferences(shown, golden(arg), cp437).map((d) => `${name}/${arg}: ${d}`));
      } else if (verb === 'golden' || verb === 'shot' || verb === 'final') {
        if (verb === 'final') await reader.left();
        else await reader.idle();
        const shown = await reader.screen();
        if (verb !== 'shot') faults.push(...screenDifferences(shown, golden(arg), cp437).map((d) => `${name}/${arg}: ${d}`));
        if (verb === 'golden') faults.push(...await codePageFaults(reader, shown, `${name}/${arg}`));
        // Without --reference (a site whose program differs from the headless
        // one's, as the planted one does) the golden screens alone count.
        if (options.reference) {
          faults.push(...screenDifferences(shown, reference(name, arg), cp437).map((d) => `${name}/${arg} (headless): ${d}`));
        }
      } else {
        await reader.step(verb, arg);
      }
    }
    await reader.left();
    assert.deepEqual(faults, []);
    assert.deepEqual(reader.errors, [], 'the page wrote errors to the console');
    await reader.close();
  });
}
