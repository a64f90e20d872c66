// The scenarios (tests/scenarios) on a site built with one of their manuals
// (--manual guide, say), in Chromium or Firefox ESR: each script of the web
// face with that manual, every golden and message point against
// tests/golden and every point against the headless backend's screen for
// the same keys (zoqdox-web-reference), the final screen against its golden.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';

import { loadFontTable, readGolden, screenDifferences } from './lib/golden.mjs';
import { Reader, launchBrowser, readScenarios } from './lib/reader.mjs';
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
const { cp437 } = loadFontTable(options.font, scripts.length > 0 ? scripts[0][1].codePage : 437);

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

test('the site carries a manual some scenario runs on', () => {
  assert.ok(scripts.length > 0, `no scenario of the web face runs on ${options.manual}`);
});

test('the page is in the language the site was built with', async () => {
  const reader = new Reader(browser, server.url);
  await reader.open();
  await reader.started();
  assert.equal(await reader.page.evaluate(() => document.documentElement.lang), options.lang);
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
        faults.push(...screenDifferences(shown, reference(name, arg), cp437).map((d) => `${name}/${arg} (headless): ${d}`));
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
