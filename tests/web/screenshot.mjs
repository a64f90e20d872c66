// Draws docs/screens/web.png: the web build's page in headless Chromium at
// one pixel a pixel, showing the menu. The menu's golden screen is the
// picture's source (tests/golden/web.golden names it), so its digest goes
// to docs/screens/SOURCES as for the terminal pictures, and the check of
// the pictures asks for a new one when the menu changes.
//
// Usage: node tests/web/screenshot.mjs [--site build-web/site]   (from the top of the tree)
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { Reader, launchBrowser } from './lib/reader.mjs';
import { serveSite } from './lib/server.mjs';

const { values: options } = parseArgs({ options: { site: { type: 'string', default: 'build-web/site' } } });
const server = await serveSite(path.resolve(options.site));
const browser = await launchBrowser();
try {
  const reader = new Reader(browser, server.url);
  await reader.open({ width: 760, height: 480 });
  await reader.started();
  await reader.page.mouse.move(0, 0);
  await reader.page.evaluate(() => document.activeElement.blur());
  const main = await reader.page.$('main');
  await main.screenshot({ path: 'docs/screens/web.png' });
  await reader.close();
} finally {
  await browser.close();
  await server.close();
}
const digest = crypto.createHash('sha256').update(fs.readFileSync('tests/golden/web.golden')).digest('hex');
const sources = 'docs/screens/SOURCES';
const lines = fs.readFileSync(sources, 'utf8').split('\n').filter((l) => l !== '' && !l.startsWith('web '));
const head = lines.filter((l) => l.startsWith('#'));
const rest = lines.filter((l) => !l.startsWith('#')).concat(`web ${digest}`).sort();
fs.writeFileSync(sources, [...head, ...rest].join('\n') + '\n');
console.log('docs/screens/web.png');
