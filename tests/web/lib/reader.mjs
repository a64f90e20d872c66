// The reader's page in Debian's Chromium or Firefox ESR, headless, through
// puppeteer-core (Firefox over WebDriver BiDi): the browser, a page with its
// console and its Content-Security-Policy violations watched and its print
// dialog intercepted, and the steps of the scenarios (tests/scenarios) as
// browser input.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// puppeteer's emulated devices, for the suites and the benchmark.
export { KnownDevices } from 'puppeteer-core';

export const kChromium = process.env.ZOQDOX_CHROMIUM || '/usr/bin/chromium';
export const kFirefox = process.env.ZOQDOX_FIREFOX || '/usr/bin/firefox-esr';

// Where each browser of these runs keeps its profile, caches and
// downloads: a fresh folder in ZOQDOX_BROWSER_HOME (the build tree's, set
// by the tests' CMake) or in the temporary folder, removed at exit; never
// the user's home, whose ~/Downloads a browser would otherwise fill.
function browserHome() {
  const base = process.env.ZOQDOX_BROWSER_HOME || os.tmpdir();
  fs.mkdirSync(base, { recursive: true });
  const made = fs.mkdtempSync(path.join(base, 'zoqdox-browser-'));
  process.on('exit', () => fs.rmSync(made, { recursive: true, force: true }));
  return made;
}

// kind is 'chromium' or 'firefox'; prefs are Firefox preferences (what
// Chromium sets per page through DevTools, Firefox takes at its start).
// Downloads go to the returned browser's downloadFolder unless a page or
// the prefs say otherwise.
export async function launchBrowser(kind = 'chromium', prefs = {}) {
  const home = browserHome();
  const downloadFolder = path.join(home, 'Downloads');
  const profile = path.join(home, 'profile');
  fs.mkdirSync(downloadFolder);
  fs.mkdirSync(profile);
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'), XDG_DATA_HOME: path.join(home, '.local/share') };
  let browser;
  if (kind === 'firefox') {
    browser = await puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true, env,
      userDataDir: profile,
      extraPrefsFirefox: { 'media.autoplay.default': 0, 'media.volume_scale': '0.0',
        'browser.download.folderList': 2, 'browser.download.dir': downloadFolder,
        'browser.download.useDownloadDir': true, ...prefs } });
  } else {
    const args = ['--disable-gpu', '--no-first-run', '--no-default-browser-check', '--mute-audio'];
    // Chromium's sandbox cannot start as root (CI runs as root).
    if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
    browser = await puppeteer.launch({ executablePath: kChromium, headless: true, args, env, userDataDir: profile });
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadFolder });
  }
  browser.downloadFolder = downloadFolder;
  return browser;
}

// The puppeteer key of each key name of the scenarios, with its modifier.
const kKeys = {
  Enter: ['Enter'], Esc: ['Escape'], Space: [' '], CtrlX: ['x', 'Control'], F1: ['F1'], F2: ['F2'],
  Up: ['ArrowUp'], Down: ['ArrowDown'], PgUp: ['PageUp'], PgDn: ['PageDown'], Home: ['Home'], End: ['End'],
  F3: ['F3'], Left: ['ArrowLeft'], Right: ['ArrowRight'], Del: ['Delete'], Backspace: ['Backspace'], Tab: ['Tab'],
};

export class Reader {
  constructor(browser, url) {
    this.browser = browser;
    this.url = url;
    this.errors = [];
    this.printed = [];
  }

  // device: one of puppeteer's KnownDevices, emulated instead of a window;
  // waitUntil: puppeteer's, how far the page must have loaded.
  // before: given the page before it loads; during: while it loads, before
  // the load waited for (the page's deferred scripts among it).
  async open({ width = 1600, height = 1000, before = null, during = null, device = null, waitUntil = 'load' } = {}) {
    this.page = await this.browser.newPage();
    this.page.on('console', (m) => {
      if (m.type() === 'error' || m.type() === 'assert') this.errors.push(`console: ${m.text()}`);
    });
    this.page.on('pageerror', (e) => this.errors.push(`page error: ${e.message}`));
    await this.page.exposeFunction('zoqdoxTestPrinted', (text) => { this.printed.push(text); });
    await this.page.exposeFunction('zoqdoxTestViolation', (text) => { this.errors.push(`policy: ${text}`); });
    // The print dialog: what it would print is taken instead.
    await this.page.evaluateOnNewDocument(() => {
      // The words of the meaning layer's element as heard: its generated
      // content (data-said), its descendants' in order.
      window.zoqdoxHeard = function heard(e) {
        if (e.nodeType === Node.TEXT_NODE) return e.textContent;
        if (e.dataset && e.dataset.said !== undefined) return e.dataset.said;
        return Array.from(e.childNodes, heard).join('');
      };
      document.addEventListener('securitypolicyviolation', (e) => {
        window.zoqdoxTestViolation(`${e.violatedDirective} blocked ${e.blockedURI || 'inline'}`);
      });
      window.print = () => {
        const pages = Array.from(document.querySelectorAll('#zoqdox-print .zoqdox-print-page'));
        window.zoqdoxTestPrinted(pages.map((p) => p.textContent));
      };
    });
    if (before) await before(this.page);
    if (device) await this.page.emulate(device);
    else await this.page.setViewport({ width, height });
    const loading = this.page.goto(this.url, { waitUntil });
    if (during) await during(this.page);
    await loading;
  }

  async started() {
    await this.page.waitForFunction(() => window.zoqdox && window.zoqdox.page0() !== null, { timeout: 20000 });
    await this.idle();
    // The pointer rests on the canvas from the start, as a hand on a mouse.
    const box = await this.canvasBox();
    await this.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  }

  idle() {
    return this.page.evaluate(() => window.zoqdox.idle());
  }

  async canvasBox() {
    return (await this.page.$('#zoqdox-screen')).boundingBox();
  }

  async screen() {
    return Uint8Array.from(await this.page.evaluate(() => window.zoqdox.page0()));
  }

  async textRows() {
    return (await this.page.$eval('#zoqdox-text', (e) => e.textContent)).split('\n');
  }

  async press(name) {
    const key = kKeys[name];
    if (!key && name.length !== 1) throw new Error(`no key ${name}`);
    if (!key) return this.page.keyboard.press(name);
    if (key[1]) await this.page.keyboard.down(key[1]);
    await this.page.keyboard.press(key[0]);
    if (key[1]) await this.page.keyboard.up(key[1]);
  }

  // Keys delivered in one task: all are queued before the reader runs.
  async together(names) {
    const events = names.map((n) => {
      const key = kKeys[n] || [n];
      return { key: key[0] === ' ' ? ' ' : key[0], code: key[0].length === 1 ? `Key${key[0].toUpperCase()}` : key[0],
        ctrlKey: key[1] === 'Control' };
    });
    await this.page.evaluate((list) => {
      const host = document.getElementById('zoqdox-reader');
      for (const e of list) host.dispatchEvent(new KeyboardEvent('keydown', { ...e, bubbles: true, cancelable: true }));
    }, events);
  }

  // Characters as a keyboard layout that has them sends them: key events.
  async typed(text) {
    await this.page.evaluate((chars) => {
      const host = document.getElementById('zoqdox-reader');
      for (const key of chars) host.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
    }, Array.from(text));
  }

  async wheel(direction) {
    await this.page.mouse.wheel({ deltaY: direction === 'up' ? -100 : 100 });
  }

  // Four small steps of a quarter notch each, as a trackpad sends them.
  async trackpad(direction) {
    for (let i = 0; i < 4; i++) await this.page.mouse.wheel({ deltaY: direction === 'up' ? -25 : 25 });
  }

  async pointer(rows) {
    const box = await this.canvasBox();
    const position = await this.page.evaluate(() => window.zoqdoxTestPointer || null);
    const y = (position ? position.y : box.y + box.height / 2) + rows * box.height / 25;
    const x = box.x + box.width / 2;
    await this.page.mouse.move(x, y);
    await this.page.evaluate((p) => { window.zoqdoxTestPointer = p; }, { x, y });
  }

  async step(verb, arg) {
    if (verb === 'key') return this.press(arg);
    if (verb === 'together') return this.together(arg.split(/\s+/));
    if (verb === 'text') return this.page.keyboard.type(arg);
    if (verb === 'typed') return this.typed(arg);
    if (verb === 'wheel') return this.wheel(arg);
    if (verb === 'trackpad') return this.trackpad(arg);
    if (verb === 'pointer') return this.pointer(Number(arg));
    // The page has no exit status: the reader has ended when it shows its farewell.
    if (verb === 'exit') return this.left();
    throw new Error(`no step ${verb}`);
  }

  async left() {
    await this.page.waitForSelector('#zoqdox-farewell:not([hidden])', { timeout: 10000 });
  }

  async close() {
    await this.page.close();
  }
}

// The scenarios of a folder (tests/scenarios/NAME.keys) as
// { name: [[verb, arg], ...] }, each in order, with its manual and faces as
// the list's properties.
export function readScenarios(dir) {
  const scenarios = new Map();
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.keys')).sort()) {
    const steps = [];
    steps.manual = '';
    steps.faces = [];
    steps.codePage = 437;
    for (const line of fs.readFileSync(path.join(dir, file), 'utf8').split(/\r?\n/)) {
      if (line === '' || line.startsWith('#')) continue;
      const space = line.indexOf(' ');
      const verb = space < 0 ? line : line.slice(0, space);
      const arg = space < 0 ? '' : line.slice(space + 1);
      if (verb === 'manual') steps.manual = arg;
      else if (verb === 'faces') steps.faces = arg.split(/\s+/);
      else if (verb === 'codepage') steps.codePage = Number(arg);
      else steps.push([verb, arg]);
    }
    scenarios.set(file.replace(/\.keys$/, ''), steps);
  }
  return scenarios;
}
