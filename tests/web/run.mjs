// The browser suite of the web build. One suite a run (--suite NAME, in
// --browser chromium or firefox), each with its own server and browser, the
// site always served under the strict Content-Security-Policy:
//   reading  menu, viewer keys, wheel, trackpad and pointer, closing, farewell, restart;
//            a few cells pixel by pixel against the font table
//   search   F1 with the matches highlighted, to the end of the search;
//            characters typed into its field
//   print    F2 through the print dialog, its text against the print stream;
//            Ctrl-X pressed with F2 stops after the first line
//   export   the download's bytes and name against the native ASCII.DOX
//   page     the fit for a table of windows and device pixel ratios, zoom,
//            the 4:3 option, the browser's keys kept from it; hosting: a
//            sub-path, a .wasm of any type, a restart offline, the page
//            opened as a file, the messages when WebAssembly or files are missing
//   idle     nothing drawn and no timer while nothing blinks; the blink of
//            attribute bit 7 and of the cursor at the hardware's rates
//   motion   under prefers-reduced-motion nothing blinks and no timer runs
//   access   the meaning layer for assistive technology in each screen, forced colours,
//            axe-core's rules, and (Chromium) the accessibility tree
// Every screen is compared cell by cell (page 0 as drawn, and the page's
// text) with the headless backend's screen for the same keys, and with
// tests/golden where the screen does not depend on the manual. No page may
// write an error to the console or break the policy.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';

import { loadFontTable, readGolden, screenDifferences, screenRows } from './lib/golden.mjs';
import { KnownDevices, Reader, launchBrowser, readScenarios } from './lib/reader.mjs';
import { captureHidden, capturePixelFaults } from './lib/capture.mjs';
import { serveSite } from './lib/server.mjs';

const { values: options } = parseArgs({
  options: {
    suite: { type: 'string' }, site: { type: 'string' }, font: { type: 'string' },
    reference: { type: 'string' }, golden: { type: 'string' }, scenarios: { type: 'string' },
    browser: { type: 'string', default: 'chromium' },
  },
});
const firefox = options.browser === 'firefox';
const { font, cp437 } = loadFontTable(options.font);
const scenarios = readScenarios(options.scenarios);
const program = fs.readdirSync(options.site).find((f) => f.endsWith('.wasm')).replace(/\.wasm$/, '');
const kPalette = [
  [0x00, 0x00, 0x00], [0x00, 0x00, 0xAA], [0x00, 0xAA, 0x00], [0x00, 0xAA, 0xAA],
  [0xAA, 0x00, 0x00], [0xAA, 0x00, 0xAA], [0xAA, 0x55, 0x00], [0xAA, 0xAA, 0xAA],
  [0x55, 0x55, 0x55], [0x55, 0x55, 0xFF], [0x55, 0xFF, 0x55], [0x55, 0xFF, 0xFF],
  [0xFF, 0x55, 0x55], [0xFF, 0x55, 0xFF], [0xFF, 0xFF, 0x55], [0xFF, 0xFF, 0xFF],
];

// Firefox takes at its start what Chromium is told per page through DevTools:
// where downloads go, and the wish for less motion.
const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zoqdox-download-'));
process.on('exit', () => fs.rmSync(downloads, { recursive: true, force: true }));
const browserPrefs = {
  export: { 'browser.download.folderList': 2, 'browser.download.dir': downloads,
    'browser.download.useDownloadDir': true, 'browser.download.always_ask_before_handling_new_types': false,
    'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream' },
  motion: { 'ui.prefersReducedMotion': 1 },
};

let server;
let browser;
before(async () => {
  server = await serveSite(path.resolve(options.site));
  browser = await launchBrowser(options.browser, browserPrefs[options.suite] || {});
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// A screen of full blocks, grey on black, but cell 1, 1: white and blinking
// (attribute bit 7); the page's bytes, for the renderer's present.
function blinkingBlocks() {
  const page = new Array(4000);
  for (let i = 0; i < 2000; i++) {
    page[2 * i] = 0xDB;
    page[2 * i + 1] = 0x07;
  }
  page[1] = 0x8F;
  return page;
}

// Blinking follows the VGA's frame count (70 Hz frames of 900 x 449 dots at
// 28.322 MHz): the phase flips every `frames` frames. A loaded machine may
// draw a flip late, never early and never back: between two flips the
// samples show the state before the flip, then only the state after it.
// One state stands for each phase; a flip drawn later than the next one
// is allowed once. Lateness from load comes and goes, lateness from a wrong
// rate only grows: at least one flip is seen drawn within 80 ms.
function phaseFaults(samples, frames) {
  const hz = 28322000 / (900 * 449);
  const flip = (t) => Math.floor(Math.floor(t * hz / 1000) / frames);
  const groups = new Map();
  for (const s of samples) {
    const k = flip(s.t);
    if (!groups.has(k)) groups.set(k, []);
    groups.get(k).push(s);
  }
  const votes = [new Map(), new Map()];
  for (const [k, states] of groups) {
    const last = states[states.length - 1].state;
    votes[k % 2].set(last, (votes[k % 2].get(last) || 0) + 1);
  }
  const winner = (m) => [...m.entries()].sort((a, b) => b[1] - a[1])[0]?.[0];
  const state = [winner(votes[0]), winner(votes[1])];
  if (state[0] === undefined || state[0] === state[1]) return ['the two phases do not show two states'];
  const faults = [];
  let undrawn = 0;
  let drawn = 0;
  let soonest = Infinity;
  const first = Math.min(...groups.keys());
  for (const [k, states] of groups) {
    const before = state[(k + 1) % 2];
    const after = state[k % 2];
    let i = 0;
    while (i < states.length && states[i].state === before) i++;
    if (i === states.length) {
      undrawn++;
      continue;
    }
    drawn++;
    if (states.slice(i).some((x) => x.state !== after)) faults.push(`flip ${k}: ${states.length - i} samples after it not all the new state`);
    if (k !== first) soonest = Math.min(soonest, states[i].t - k * frames * 1000 / hz);
  }
  if (undrawn > 1) faults.push(`${undrawn} flips not drawn before the next`);
  if (drawn < 3) faults.push(`only ${drawn} flips seen`);
  if (!(soonest < 80)) faults.push(`no flip drawn within 80 ms of its time (soonest ${soonest.toFixed(0)} ms)`);
  return faults;
}

async function openReader(settings = {}) {
  const reader = new Reader(browser, server.url);
  await reader.open(settings);
  await reader.started();
  return reader;
}

// What is wrong with the shown screen and text against the expected screen.
async function screenFaults(reader, expected, label) {
  const shown = await reader.screen();
  const faults = screenDifferences(shown, expected, cp437).map((d) => `${label}: ${d}`);
  const text = await reader.textRows();
  const rows = screenRows(expected, cp437);
  rows.forEach((row, r) => {
    if (text[r] !== row) faults.push(`${label}: zoqdox-text row ${r + 1} is "${text[r]}", expected "${row}"`);
  });
  return faults;
}

function reference(scenario, shot) {
  return readGolden(path.join(options.reference, scenario, `${shot}.golden`), cp437);
}

// Runs a scenario (tests/scenarios); at each shot the screen must be the
// headless backend's (and the golden screen's, for a golden step). Returns
// the faults found; calls atShot(name, reader) after each comparison.
async function runScenario(name, atShot = async () => {}) {
  const reader = await openReader();
  const faults = [];
  for (const [verb, arg] of scenarios.get(name)) {
    if (verb === 'shot' || verb === 'golden') {
      await reader.idle();
      faults.push(...await screenFaults(reader, reference(name, arg), `${name}/${arg}`));
      if (verb === 'golden') {
        faults.push(...await screenFaults(reader, readGolden(path.join(options.golden, `${arg}.golden`), cp437),
          `${name}/${arg} (tests/golden)`));
      }
      await atShot(arg, reader);
    } else {
      await reader.step(verb, arg);
    }
  }
  await reader.left();
  faults.push(...await screenFaults(reader, reference(name, 'final'), `${name}/final`));
  return { reader, faults };
}

const kAxe = fs.readFileSync(new URL('./node_modules/axe-core/axe.min.js', import.meta.url), 'utf8');
const kArt = /[\u2500-\u259F]/;

function noConsoleErrors(reader) {
  assert.deepEqual(reader.errors, [], 'the page wrote errors to the console');
}

// The 9x16 pixels a cell must show: its glyph's 8 columns, the ninth a copy
// of the eighth for C0h-DFh, in the palette's colours.
function expectedCell(ch, attr) {
  const fg = kPalette[attr & 15];
  const bg = kPalette[(attr >> 4) & 7];
  const out = [];
  for (let r = 0; r < 16; r++) {
    const bits = font[ch * 16 + r];
    for (let x = 0; x < 9; x++) {
      const on = x < 8 ? (bits & (0x80 >> x)) !== 0 : ch >= 0xC0 && ch <= 0xDF && (bits & 1) !== 0;
      out.push(...(on ? fg : bg));
    }
  }
  return out;
}

async function cellPixels(reader, column, row) {
  return reader.page.evaluate((x, y) => {
    const data = document.getElementById('zoqdox-screen').getContext('2d').getImageData(x, y, 9, 16).data;
    const rgb = [];
    for (let i = 0; i < data.length; i += 4) rgb.push(data[i], data[i + 1], data[i + 2]);
    return rgb;
  }, (column - 1) * 9, (row - 1) * 16);
}

const suites = {
  reading: () => {
    test('menu, viewer keys, wheel, pointer, closing and farewell match the headless screens', async () => {
      const pixelFaults = [];
      const { reader, faults } = await runScenario('reading', async (shot, r) => {
        if (shot !== 'menu') return;
        // Cells of the menu: a full block, the half blocks Unifont gives
        // (DFh repeats its eighth column), a letter, a shade, a line.
        const screen = await r.screen();
        const wanted = [0xDB, 0xDF, 0xDC, 0xDD, 0x44, 0xB0, 0xC4, 0xCD];
        for (const ch of wanted) {
          const i = screen.findIndex((v, k) => k % 2 === 0 && v === ch);
          if (i < 0) {
            pixelFaults.push(`no ${ch.toString(16)}h on the menu`);
            continue;
          }
          const column = (i / 2) % 80 + 1;
          const row = Math.floor(i / 160) + 1;
          const got = await cellPixels(r, column, row);
          if (JSON.stringify(got) !== JSON.stringify(expectedCell(ch, screen[i + 1]))) {
            pixelFaults.push(`cell ${column},${row} (${ch.toString(16)}h) is not drawn from the font table`);
          }
        }
      });
      assert.deepEqual(faults, []);
      assert.deepEqual(pixelFaults, []);
      // The farewell: the rows the final screen leaves, as the headless backend's.
      const final = reference('reading', 'final');
      const rows = fs.readFileSync(path.join(options.reference, 'reading', 'farewell.txt'), 'utf8').split('\n').slice(0, -1);
      const farewell = await reader.page.$$eval('#zoqdox-farewell-rows div', (ds) => ds.map((d) => d.textContent));
      assert.deepEqual(farewell, rows);
      assert.equal(await reader.page.$eval('#zoqdox-farewell', (e) => e.dataset.status), '0');
      const firstColour = await reader.page.$eval('#zoqdox-farewell-rows span', (s) => s.style.color);
      assert.equal(firstColour, `rgb(${kPalette[final[1] & 15].join(', ')})`);
      // Started again: the menu, as at the first start.
      await reader.page.click('#zoqdox-restart');
      await reader.started();
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'menu.golden'), cp437),
        'after restart'), []);
      noConsoleErrors(reader);
      await reader.close();
    });
  },

  search: () => {
    test('F1 shows each page with its matches, then the end of the search', async () => {
      const { reader, faults } = await runScenario('search');
      assert.deepEqual(faults, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('typed characters arrive as their code page 437 bytes; one without a byte is dropped', async () => {
      // The case question toggles on any character: ë (89h) and ½ (ABh)
      // toggle it, € (none) and ♥ (03h, a control code) do not.
      const { reader, faults } = await runScenario('typing');
      assert.deepEqual(faults, []);
      const shot = (name) => Array.from(reference('typing', name)).join();
      assert.notEqual(shot('toggled_once'), shot('question'));
      assert.equal(shot('still_once'), shot('toggled_once'));
      assert.equal(shot('still_once_after_heart'), shot('toggled_once'));
      assert.equal(shot('toggled_twice'), shot('question'));
      noConsoleErrors(reader);
      await reader.close();
    });
  },

  print: () => {
    for (const name of ['print', 'print_cancel']) {
      test(`${name}: the print dialog's text is the printer stream's`, async () => {
        const { reader, faults } = await runScenario(name);
        assert.deepEqual(faults, []);
        // The pages of the headless backend's printer stream.
        const pages = fs.readFileSync(path.join(options.reference, name, 'printed.txt'), 'utf8').split('\f').slice(0, -1);
        assert.equal(reader.printed.length, 1, 'one print dialog');
        assert.deepEqual(reader.printed[0], pages);
        if (name === 'print_cancel') {
          assert.equal(reader.printed[0].length, 1);
          assert.equal(reader.printed[0][0].split('\n').length, 2, 'the first line only, then the form feed');
        }
        noConsoleErrors(reader);
        await reader.close();
      });
    }
  },

  export: () => {
    test('the export is a download of the native ASCII.DOX bytes, under the export name', async () => {
      if (!firefox) {
        const session = await browser.target().createCDPSession();
        await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
      }
      const { reader, faults } = await runScenario('export');
      assert.deepEqual(faults, []);
      const name = await reader.page.evaluate(() => window.zoqdox.exportName);
      const file = path.join(downloads, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 50));
      // Firefox writes a .part file first.
      for (let i = 0; i < 100 && fs.readdirSync(downloads).length > 1; i++) await new Promise((r) => setTimeout(r, 50));
      assert.deepEqual(fs.readdirSync(downloads), [name]);
      const native = fs.readFileSync(path.join(options.reference, 'export', 'ASCII.DOX'));
      assert.ok(native.length > 0);
      assert.ok(fs.readFileSync(file).equals(native), 'the downloaded bytes are the native file\'s');
      noConsoleErrors(reader);
      await reader.close();
    });
  },

  page: () => {
    // Each window as a width, a height and a device pixel ratio; the screen
    // must lie wholly inside it, centred, at the largest whole number of
    // device pixels per VGA pixel that fits, or fill it smoothly where even
    // one does not fit.
    const kWindows = [[320, 568], [360, 740], [390, 844], [844, 390], [412, 915], [768, 1024], [1024, 768],
      [1280, 720], [1366, 768], [1536, 864], [1920, 1080], [2560, 1440]];
    const kRatios = [1, 1.25, 1.5, 2, 3];

    async function fitAt(reader, width, height, ratio, fourThree = false) {
      await reader.page.setViewport({ width, height, deviceScaleFactor: ratio });
      return reader.page.evaluate(async (want43) => {
        const box = document.getElementById('zoqdox-aspect');
        if (box.checked !== want43) box.click();
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const canvas = document.getElementById('zoqdox-screen');
        const r = canvas.getBoundingClientRect();
        return { left: r.left + window.scrollX, top: r.top + window.scrollY, width: r.width, height: r.height,
          roomWidth: document.documentElement.clientWidth,
          roomHeight: document.getElementById('zoqdox-stage').getBoundingClientRect().height,
          ratio: window.devicePixelRatio, rendering: getComputedStyle(canvas).imageRendering };
      }, fourThree);
    }

    function fitFaults(label, f, fourThree) {
      const faults = [];
      const near = (a, b, slack) => Math.abs(a - b) <= slack;
      const px = 0.02;
      const shape = fourThree ? 540 : 400;
      if (f.left < -px || f.top < -px || f.left + f.width > f.roomWidth + px || f.top + f.height > f.roomHeight + px) {
        faults.push(`${label}: the screen ${JSON.stringify(f)} is not inside the window`);
      }
      const slack = 1 / f.ratio + 0.05;  // a device pixel of snapping, and layout units
      if (!near(f.left, f.roomWidth - f.left - f.width, slack) || !near(f.top, f.roomHeight - f.top - f.height, slack)) {
        faults.push(`${label}: the screen at ${f.left},${f.top} is not centred`);
      }
      if (!near(f.height, f.width * shape / 720, 1 / f.ratio + 0.01)) faults.push(`${label}: ${f.width}x${f.height} is not 720:${shape}`);
      const onePixel = 720 / f.ratio <= f.roomWidth + px && shape / f.ratio <= f.roomHeight + px;
      const fills = near(f.width, f.roomWidth, 1 / f.ratio + 0.01) || near(f.height, f.roomHeight, 1 / f.ratio + 0.01);
      const whole = f.width * f.ratio / 720;
      const isWhole = near(whole, Math.round(whole), 0.01) && Math.round(whole) >= 1;
      if (onePixel) {
        const next = Math.round(whole) + 1;
        if (f.ratio < 2) {
          // Every VGA pixel the same whole number of device pixels.
          if (!isWhole) faults.push(`${label}: ${whole.toFixed(3)} device pixels per VGA pixel`);
          if (720 * next / f.ratio <= f.roomWidth + px && shape * next / f.ratio <= f.roomHeight + px) {
            faults.push(`${label}: ${next} device pixels per VGA pixel would fit, ${whole.toFixed(3)} shown`);
          }
        } else {
          // Whole device pixels where they fill 90 % of the room, else the room filled.
          const fill = Math.min(f.roomWidth / 720, f.roomHeight / shape);
          const enough = isWhole && f.width / 720 >= 0.9 * fill - 1e-6;
          if (!enough && !fills) faults.push(`${label}: ${f.width}x${f.height} neither whole pixels filling 90 % nor the room`);
          if (isWhole && 720 * next / f.ratio <= f.roomWidth + px && shape * next / f.ratio <= f.roomHeight + px) {
            faults.push(`${label}: ${next} device pixels per VGA pixel would fit, ${whole.toFixed(3)} shown`);
          }
        }
        if (!near(f.left * f.ratio, Math.round(f.left * f.ratio), 0.05)) faults.push(`${label}: starts between device pixels`);
        if (f.rendering !== 'pixelated') faults.push(`${label}: drawn ${f.rendering}, not pixelated`);
      } else {
        if (!fills) faults.push(`${label}: scaled down to ${f.width}x${f.height}, not to the window`);
        if (f.rendering === 'pixelated') faults.push(`${label}: scaled down but pixelated`);
      }
      return faults;
    }

    test('every window from 320 px at device pixel ratios 1 to 3 shows the whole screen, crisp where it fits', async () => {
      const reader = await openReader();
      const faults = [];
      // Chromium's emulation sends no event for a change of the ratio alone
      // (a real move to another monitor does): each step changes the size.
      for (const ratio of kRatios) {
        for (const [width, height] of kWindows) {
          faults.push(...fitFaults(`${width}x${height}@${ratio}`, await fitAt(reader, width, height, ratio), false));
        }
      }
      for (const [width, height, ratio] of [[1920, 1080, 1], [1366, 768, 1.5], [390, 844, 3], [2560, 1440, 1.25]]) {
        faults.push(...fitFaults(`4:3 ${width}x${height}@${ratio}`, await fitAt(reader, width, height, ratio, true), true));
      }
      assert.deepEqual(faults, []);
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'menu.golden'), cp437),
        'after the resizes'), []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('browser zoom never makes the screen smaller while it fits', async () => {
      // Zoom multiplies the device pixel ratio and divides the window's CSS
      // size: the same 1920x1080 device pixels at 100 % to 300 %.
      const reader = await openReader();
      let before = 0;
      const faults = [];
      for (const zoom of [1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3]) {
        const f = await fitAt(reader, Math.round(1920 / zoom), Math.round(1080 / zoom), zoom);
        // The page's own controls below the screen grow with the zoom and
        // take their share of the window: the screen may give up no more.
        const controls = (f.roomHeight === 0 ? 0 : Math.round(1080 / zoom) - f.roomHeight) * f.ratio;
        const devicePixels = f.width * f.ratio + controls * 720 / 400;
        if (devicePixels < before - 1) faults.push(`at ${zoom * 100} % the screen is ${f.width * f.ratio} device pixels, was ${before}`);
        before = devicePixels;
      }
      assert.deepEqual(faults, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('Ctrl-+ and Ctrl-- grow and shrink the fitted screen, panned beyond the window; Ctrl-0 gives the fit back', async () => {
      // A browser's zoom steps from 100 % in windows of 800x600 and
      // 1920x1080 device pixels at 1, and of a tablet at 2. Chromium only:
      // Firefox's emulation sets the ratio and the size one after the other,
      // on a loaded machine frames apart, which no zoom of a real window
      // does (the page then rightly takes the first change for a resize).
      if (firefox) return;
      const faults = [];
      for (const [width, height, base] of [[800, 600, 1], [1920, 1080, 1], [1024, 768, 2]]) {
        const reader = await openReader();
        const fitted = await fitAt(reader, width, height, base);
        const devicePixels = (f) => f.width * f.ratio;
        for (const zoom of [1.25, 1.5, 2, 3, 0.5, 0.8, 1]) {
          const f = await fitAt(reader, Math.round(width / zoom), Math.round(height / zoom), base * zoom);
          const label = `${width}x${height}@${base} at ${zoom * 100} %`;
          const want = devicePixels(fitted) * zoom;
          if (Math.abs(devicePixels(f) - want) > 0.01 * want + 2) {
            faults.push(`${label}: ${devicePixels(f)} device pixels wide, not ${want}`);
          }
          const pan = await reader.page.evaluate(() => {
            const stage = document.getElementById('zoqdox-stage');
            stage.scrollTo(40, 40);
            const moved = stage.scrollLeft + stage.scrollTop;
            stage.scrollTo(0, 0);
            return { moved, page: window.scrollX + window.scrollY + document.scrollingElement.scrollTop };
          });
          const larger = f.width > f.roomWidth + 0.5 || f.height > f.roomHeight + 0.5;
          if (larger && pan.moved === 0) faults.push(`${label}: larger than the window and cannot be panned`);
          if (!larger && pan.moved !== 0) faults.push(`${label}: fits and yet pans`);
          if (pan.page !== 0) faults.push(`${label}: the page itself scrolled`);
          if (zoom === 1 && JSON.stringify(f) !== JSON.stringify(fitted)) {
            faults.push(`${label}: back at 100 % ${JSON.stringify(f)}, fitted ${JSON.stringify(fitted)}`);
          }
        }
        // Another ratio with a window of another size in device pixels is
        // another monitor, not a zoom: the fit of that window. (Chromium's
        // emulation sends no event for a change of the ratio alone; Firefox's
        // changes the ratio and the size one after the other, now and then
        // a frame apart, and the first step is then a zoom by any measure.)
        if (!firefox) {
          const moved = await fitAt(reader, width - 100, height - 100, base * 2);
          faults.push(...fitFaults(`${width - 100}x${height - 100} moved to @${base * 2}`, moved, false));
        }
        noConsoleErrors(reader);
        await reader.close();
      }
      assert.deepEqual(faults, []);
    });

    test('the page never scrolls: exactly the window, 4:3 too, with the screen and controls inside', async () => {
      const reader = await openReader();
      const faults = [];
      for (const [width, height, ratio] of [[320, 568, 2], [360, 640, 3], [390, 844, 3], [568, 320, 2], [844, 390, 3],
        [768, 1024, 2], [1024, 768, 1], [800, 600, 1], [1280, 720, 1.5], [1366, 768, 1], [1920, 1080, 1], [2560, 1440, 1]]) {
        for (const fourThree of [false, true]) {
          const f = await fitAt(reader, width, height, ratio, fourThree);
          const page = await reader.page.evaluate(() => {
            window.scrollTo(100, 100);
            const s = document.scrollingElement;
            const controls = document.getElementById('zoqdox-controls').getBoundingClientRect();
            return { scrolled: window.scrollX + window.scrollY + s.scrollTop + s.scrollLeft, tall: s.scrollHeight,
              wide: s.scrollWidth, height: window.innerHeight, width: window.innerWidth, controlsBottom: controls.bottom };
          });
          const label = `${width}x${height}@${ratio}${fourThree ? ' 4:3' : ''}`;
          if (page.scrolled !== 0 || page.tall > page.height || page.wide > page.width) {
            faults.push(`${label}: the page scrolls (${JSON.stringify(page)})`);
          }
          if (f.top < -0.02 || f.top + f.height > page.height + 0.02) faults.push(`${label}: the screen is cut (${f.top}, ${f.height})`);
          if (page.controlsBottom > page.height + 0.5) faults.push(`${label}: the controls are below the window`);
        }
      }
      assert.deepEqual(faults, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('the text mirror lies cell for cell over the screen, at any size', async () => {
      const reader = await openReader();
      const faults = [];
      // The menu, then the viewer in windows of several sizes.
      for (const [width, height, ratio, key] of [[1600, 1000, 1, null], [1600, 1000, 1, 'Enter'], [1366, 768, 1.5, null],
        [390, 844, 3, null], [320, 568, 1, null]]) {
        await reader.page.setViewport({ width, height, deviceScaleFactor: ratio });
        if (key) {
          await reader.press(key);
          await reader.idle();
        }
        // A quarter into each cell the caret is before it, three quarters
        // in after it; rows are 80 cells and a line end.
        const wrong = await reader.page.evaluate(async () => {
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          // The offset in the mirror's whole text that the browser finds at
          // (x, y), or -1 off the mirror.
          const caretAt = (x, y) => {
            const text = document.getElementById('zoqdox-text');
            const p = document.caretPositionFromPoint ? document.caretPositionFromPoint(x, y) : null;
            const r = p ? null : document.caretRangeFromPoint(x, y);
            const node = p ? p.offsetNode : r && r.startContainer;
            if (!node || !text.contains(node)) return -1;
            const before = document.createRange();
            before.setStart(text, 0);
            before.setEnd(node, p ? p.offset : r.startOffset);
            return before.toString().length;
          };
          const box = document.getElementById('zoqdox-screen').getBoundingClientRect();
          const out = [];
          for (let row = 0; row < 25; row++) {
            for (let col = 0; col < 80; col++) {
              const y = box.top + (row + 0.5) * box.height / 25;
              const before = caretAt(box.left + (col + 0.25) * box.width / 80, y);
              const after = caretAt(box.left + (col + 0.75) * box.width / 80, y);
              if (before !== row * 81 + col || after !== row * 81 + col + 1) out.push(`${col + 1},${row + 1}: ${before},${after}`);
            }
          }
          return out;
        });
        if (wrong.length > 0) faults.push(`${width}x${height}@${ratio}: ${wrong.length} cells, first ${wrong.slice(0, 3).join('; ')}`);
      }
      assert.deepEqual(faults, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('a drag with the button held selects exactly the cells under it, and the screen stays', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.idle();
      const before = await reader.screen();
      const box = await reader.canvasBox();
      const at = (col, row) => [box.x + (col - 1 + 0.1) * box.width / 80, box.y + (row - 0.5) * box.height / 25];
      await reader.page.mouse.move(...at(5, 8));
      await reader.page.mouse.down();
      for (const row of [9, 11, 12, 10]) await reader.page.mouse.move(...at(20, row), { steps: 3 });
      await reader.page.mouse.move(...at(31, 10), { steps: 3 });
      await reader.page.mouse.up();
      await reader.idle();
      const text = (await reader.textRows()).join('\n');
      const selected = await reader.page.evaluate(() => String(window.getSelection()));
      assert.equal(selected, text.slice(7 * 81 + 4, 9 * 81 + 30));
      assert.deepEqual(Array.from(await reader.screen()), Array.from(before), 'the screen moved under the drag');
      noConsoleErrors(reader);
      await reader.close();
    });

    // Each key as [key, code, modifiers, the reader's] in the viewer: the
    // keys it reads (and every typed character) have the browser's own use
    // of them prevented, all others reach the browser untouched.
    const kKeys = [
      ['F1', 'F1', {}, true], ['F2', 'F2', {}, true], ['Escape', 'Escape', {}, true], ['Enter', 'Enter', {}, false],
      ['ArrowUp', 'ArrowUp', {}, true], ['ArrowDown', 'ArrowDown', {}, true], ['ArrowLeft', 'ArrowLeft', {}, false],
      ['ArrowRight', 'ArrowRight', {}, false], ['PageUp', 'PageUp', {}, true], ['PageDown', 'PageDown', {}, true],
      ['Home', 'Home', {}, true], ['End', 'End', {}, true], [' ', 'Space', {}, true], ['x', 'KeyX', {}, true],
      ['é', 'Quote', {}, true], ['€', 'KeyE', {}, true], ['x', 'KeyX', { ctrlKey: true }, false],
      ['Tab', 'Tab', {}, false], ['Tab', 'Tab', { shiftKey: true }, false], ['F3', 'F3', {}, false],
      ['F5', 'F5', {}, false], ['F11', 'F11', {}, false], ['F12', 'F12', {}, false],
      ['f', 'KeyF', { ctrlKey: true }, false], ['r', 'KeyR', { ctrlKey: true }, false],
      ['l', 'KeyL', { ctrlKey: true }, false], ['p', 'KeyP', { ctrlKey: true }, false],
      ['ArrowLeft', 'ArrowLeft', { altKey: true }, false], ['ArrowRight', 'ArrowRight', { altKey: true }, false],
      ['Backspace', 'Backspace', {}, false],
    ];

    test('the reader\'s keys are its own; every other key and Ctrl with the wheel reach the browser', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.idle();
      // One key at a time, the reader back in the viewer after each: a key
      // that comes while the reader has keys still to read is kept for it.
      const prevented = [];
      for (const [key, code, modifiers] of kKeys) {
        prevented.push(await reader.page.evaluate((k, c, m) => {
          const e = new KeyboardEvent('keydown', { key: k, code: c, ...m, bubbles: true, cancelable: true });
          document.getElementById('zoqdox-reader').dispatchEvent(e);
          return e.defaultPrevented;
        }, key, code, modifiers));
        await reader.idle();
        if (key === 'F1' && !modifiers.ctrlKey) await reader.press('Esc');
        if (key === 'Escape') await reader.press('Enter');
        await reader.idle();
      }
      prevented.push(...await reader.page.evaluate(() => {
        const host = document.getElementById('zoqdox-reader');
        return [false, true].map((ctrlKey) => {
          const e = new WheelEvent('wheel', { deltaY: 10, ctrlKey, bubbles: true, cancelable: true });
          host.dispatchEvent(e);
          return e.defaultPrevented;
        });
      }));
      const wrong = kKeys.map(([key, , modifiers, ours], i) => (prevented[i] === ours ? null
        : `${JSON.stringify(modifiers)} ${key}: ${ours ? 'not prevented' : 'prevented'}`)).filter((w) => w !== null);
      if (prevented[kKeys.length] !== true) wrong.push('the wheel is not the reader\'s');
      if (prevented[kKeys.length + 1] !== false) wrong.push('Ctrl with the wheel (zoom) is prevented');
      assert.deepEqual(wrong, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('keys typed while the reader still has keys to read are kept for it, in order', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.idle();
      // F2 and Ctrl-X in one go: Ctrl-X, not read in the viewer, is kept
      // for the printing that F2 starts, and stops it after its first line.
      await reader.page.evaluate(() => {
        const host = document.getElementById('zoqdox-reader');
        for (const init of [{ key: 'F2', code: 'F2' }, { key: 'x', code: 'KeyX', ctrlKey: true }]) {
          host.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
        }
      });
      await reader.idle();
      for (let i = 0; i < 100 && reader.printed.length === 0; i++) await new Promise((r) => setTimeout(r, 20));
      assert.equal(reader.printed.length, 1);
      assert.equal(reader.printed[0][0].split('\n').length, 2, 'the first line only, then the form feed');
      // Down twice in one go: the viewer looks for more between the two
      // (a turn of the page), so the second waits in the buffer, and the
      // Enter after it, which the viewer does not read, is kept too.
      const kept = await reader.page.evaluate(() => {
        const host = document.getElementById('zoqdox-reader');
        return ['ArrowDown', 'ArrowDown', 'Enter'].map((key) => {
          const e = new KeyboardEvent('keydown', { key, code: key, bubbles: true, cancelable: true });
          host.dispatchEvent(e);
          return e.defaultPrevented;
        });
      });
      assert.deepEqual(kept, [true, true, true]);
      await reader.idle();
      const enter = await reader.page.evaluate(() => {
        const e = new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true });
        document.getElementById('zoqdox-reader').dispatchEvent(e);
        return e.defaultPrevented;
      });
      assert.equal(enter, false, 'Enter alone in the viewer is the browser\'s');
      noConsoleErrors(reader);
      await reader.close();
    });

    test('the field\'s keys are the reader\'s while it reads them: Del deletes, F3 ends the first key only', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.press('F1');
      await reader.idle();
      const taken = (key) => reader.page.evaluate((k) => {
        const e = new KeyboardEvent('keydown', { key: k, code: k, bubbles: true, cancelable: true });
        document.getElementById('zoqdox-reader').dispatchEvent(e);
        return e.defaultPrevented;
      }, key);
      // The field's first key may be F1-F6 (they end it); after a typed key
      // only its editing keys are read.
      assert.deepEqual(await reader.page.evaluate(() => window.zoqdox.keysRead().map((k) => k.key)).then((keys) => keys.includes('F3')), true);
      await reader.page.keyboard.type('abc');
      await reader.idle();
      assert.equal(await taken('F3'), false, 'F3 is the browser\'s after the first key');
      await reader.press('Home');
      assert.equal(await taken('Delete'), true, 'Del is the reader\'s in the field');
      await reader.idle();
      assert.equal(await reader.page.$eval('#zoqdox-field', (f) => f.value), 'bc');
      assert.equal(screenRows(await reader.screen(), cp437)[11].includes('bc\u2591'), true, 'the field shows bc');
      noConsoleErrors(reader);
      await reader.close();
    });

    test('Backspace is the reader\'s in the search field only; Tab and Shift-Tab leave the reader and come back', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.press('F1');
      await reader.idle();
      const backspace = () => reader.page.evaluate(() => {
        const e = new KeyboardEvent('keydown', { key: 'Backspace', code: 'Backspace', bubbles: true, cancelable: true });
        document.getElementById('zoqdox-reader').dispatchEvent(e);
        return e.defaultPrevented;
      });
      assert.equal(await backspace(), true, 'Backspace in the field');
      await reader.press('Esc');
      await reader.idle();
      const focused = () => reader.page.evaluate(() => document.activeElement && document.activeElement.id);
      assert.equal(await focused(), 'zoqdox-reader');
      await reader.page.keyboard.press('Tab');
      assert.equal(await focused(), 'zoqdox-aspect', 'Tab moves on to the page\'s next control');
      await reader.page.keyboard.down('Shift');
      await reader.page.keyboard.press('Tab');
      await reader.page.keyboard.up('Shift');
      assert.equal(await focused(), 'zoqdox-reader', 'Shift-Tab comes back');
      noConsoleErrors(reader);
      await reader.close();
    });

    test('the system\'s extended keys give the PC\'s scan code alone and with Shift; the rest are the browser\'s', async () => {
      // The table the native decoder uses, as zoqdox-web-reference wrote it.
      const table = JSON.parse(fs.readFileSync(path.join(options.reference, 'keys.json'), 'utf8'));
      const browserNames = {
        Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', PgUp: 'PageUp', PgDn: 'PageDown',
        Ins: 'Insert', Del: 'Delete',
      };
      // On the menu: the keys the system says it reads there are taken, and
      // of the extended keys that is Up and Down alone.
      const reader = await openReader();
      const read = await reader.page.evaluate(() => window.zoqdox.keysRead().map((k) => k.key));
      const systems = new Set(Object.keys(table).filter((name) => read.includes(browserNames[name] || name)));
      assert.deepEqual([...systems], ['Up', 'Down']);
      const modifiers = [{}, { shiftKey: true }, { ctrlKey: true }, { altKey: true }];
      const presses = [];
      for (const [name, codes] of Object.entries(table)) {
        modifiers.forEach((held, i) => presses.push({ label: `${Object.keys(held)[0] || 'plain'} ${name}`,
          init: { key: browserNames[name] || name, code: browserNames[name] || name, ...held },
          want: systems.has(name) && i < 2 ? [0, codes[i]] : 'the browser\'s' }));
      }
      assert.equal(presses.length, 22 * 4);
      const given = await reader.page.evaluate((list) => {
        const host = document.getElementById('zoqdox-reader');
        return list.map(({ init }) => {
          const e = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
          host.dispatchEvent(e);
          return e.defaultPrevented ? window.zoqdox.lastKey() : 'the browser\'s';
        });
      }, presses);
      const wrong = presses.filter((p, i) => JSON.stringify(given[i]) !== JSON.stringify(p.want))
        .map((p) => `${p.label}: gave ${JSON.stringify(given[presses.indexOf(p)])}, expected ${JSON.stringify(p.want)}`);
      assert.deepEqual(wrong, []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('the screen\'s text and canvas are hidden from assistive technology; the title is the reader\'s', async () => {
      const reader = await openReader();
      const info = await reader.page.evaluate(() => ({
        text: document.getElementById('zoqdox-text').getAttribute('aria-hidden'),
        canvas: document.getElementById('zoqdox-screen').getAttribute('aria-hidden'),
        title: document.title,
        heading: document.getElementById('zoqdox-title').textContent,
        focused: document.activeElement && document.activeElement.id,
      }));
      assert.deepEqual(info, { text: 'true', canvas: 'true', title: info.heading, heading: info.heading,
        focused: 'zoqdox-reader' });
      assert.ok(info.title.length > 0);
      await reader.close();
    });

    const failures = [
      ['no WebAssembly', [], (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }), /WebAssembly/],
      ['the .wasm missing', [`${program}.wasm`], null, new RegExp(`${program}\\.wasm.*404`)],
      ['the script missing', [`${program}.js`], null, new RegExp(`${program}\\.js`)],
    ];
    for (const [label, missing, prepare, message, replaced] of [...failures,
      ['a damaged .wasm', [], null, new RegExp(`${program}\\.wasm is damaged`), { [`${program}.wasm`]: Buffer.from('<html>') }]]) {
      test(`${label}: a readable message instead of the canvas`, async () => {
        const broken = await serveSite(path.resolve(options.site), { missing, replaced });
        const reader = new Reader(browser, broken.url);
        await reader.open({ before: prepare });
        await reader.page.waitForSelector('#zoqdox-message:not([hidden])', { timeout: 10000 });
        const shown = await reader.page.evaluate(() => ({
          text: document.getElementById('zoqdox-message').textContent,
          reader: document.getElementById('zoqdox-reader').hidden,
        }));
        assert.match(shown.text, message);
        assert.equal(shown.reader, true);
        await reader.close();
        await broken.close();
      });
    }

    test('in a sub-path, with the .wasm served as any type: one download of each file; a restart fetches nothing, offline', async () => {
      const site = await serveSite(path.resolve(options.site), { prefix: '/manuals/reader/', wasmType: 'application/octet-stream' });
      const reader = new Reader(browser, site.url);
      await reader.open();
      await reader.started();
      const menu = readGolden(path.join(options.golden, 'menu.golden'), cp437);
      assert.deepEqual(await screenFaults(reader, menu, 'first start'), []);
      const files = [...site.transferred.files].sort();
      assert.deepEqual(files, ['index.html', `${program}-loader.js`, `${program}.css`, `${program}.js`, `${program}.wasm`].sort());
      await reader.press('Esc');
      await reader.press('x');
      await reader.left();
      await site.close();
      await reader.page.click('#zoqdox-restart');
      await reader.started();
      assert.deepEqual(await screenFaults(reader, menu, 'started again with the server gone'), []);
      assert.equal(site.transferred.files.length, files.length, 'nothing fetched again');
      noConsoleErrors(reader);
      await reader.close();
    });

    test('while the program loads, the menu\'s capture shows in the canvas\'s box; the first frame draws its pixels and hides it; keys typed meanwhile are the reader\'s', async () => {
      const menu = readGolden(path.join(options.golden, 'menu.golden'), cp437);
      const boxes = (reader) => reader.page.evaluate(() => ['zoqdox-capture', 'zoqdox-screen'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.width, r.height];
      }));
      const shownCapture = (reader) => reader.page.waitForFunction(() => {
        const img = document.getElementById('zoqdox-capture');
        return !img.hidden && img.complete && img.getBoundingClientRect().width > 0;
      });
      // The script held back: the capture alone shows, at its size for the window.
      for (const [keys, expected] of [[[], 'menu'], [['Down'], 'menu_second'], [['Down', 'Up', 'Down'], 'menu_second']]) {
        const site = await serveSite(path.resolve(options.site), { held: { [`${program}.js`]: 1200 } });
        const reader = new Reader(browser, site.url);
        await reader.open({ width: 1280, height: 720, waitUntil: 'domcontentloaded' });
        await shownCapture(reader);
        const [captureBox] = await boxes(reader);
        assert.equal(await reader.page.evaluate(() => window.zoqdox.draws()), 0, 'the program drew nothing yet');
        assert.deepEqual(await reader.page.$eval('#zoqdox-capture', (e) => [e.alt, e.getAttribute('aria-hidden')]),
          ['', 'true'], 'the capture is no content of its own for assistive technology');
        for (const key of keys) await reader.press(key);
        await reader.started();
        const [, canvasBox] = await boxes(reader);
        assert.deepEqual(captureBox, canvasBox, `${keys}: the capture lay where the canvas draws`);
        assert.equal(await captureHidden(reader.page), true, `${keys}: the capture hidden once the reader drew`);
        assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, `${expected}.golden`), cp437),
          `typed ${keys.join(' ') || 'nothing'} at the capture`), []);
        if (keys.length > 0) {
          await reader.press('Up');
          await reader.idle();
          assert.deepEqual(await screenFaults(reader, menu, 'Up after'), []);
        }
        assert.deepEqual(await capturePixelFaults(reader.page), [], 'the capture is the canvas\'s first screen, pixel for pixel');
        noConsoleErrors(reader);
        await reader.close();
        await site.close();
      }
    });

    test('the page\'s first screen inline: allowed by its hashes, the capture shows in its box before the loader comes, with nothing else on the page\'s background; under a policy without them only those parts are blocked and the loader places it', async () => {
      const menu = readGolden(path.join(options.golden, 'menu.golden'), cp437);
      // The page as it is 400 ms after its parse, the loader and the stylesheet held longer.
      const watch = (page) => page.evaluateOnNewDocument(() => {
        document.addEventListener('readystatechange', () => {
          if (document.readyState !== 'interactive') return;
          setTimeout(() => {
            const img = document.getElementById('zoqdox-capture');
            const r = img.getBoundingClientRect();
            window.zoqdoxTestEarly = { shown: !img.hidden && img.complete && r.width > 0,
              box: [r.left, r.top, r.width, r.height], loader: typeof window.zoqdox === 'object',
              background: getComputedStyle(document.body).backgroundColor };
          }, 400);
        });
      });
      const second = readGolden(path.join(options.golden, 'menu_second.golden'), cp437);
      for (const [hashes, width, height, keys] of [[true, 1280, 720, ['ArrowDown']], [true, 390, 664, []],
        [false, 1280, 720, []]]) {
        const held = { [`${program}-loader.js`]: 1000, [`${program}.css`]: 1000 };
        const site = await serveSite(path.resolve(options.site), { hashes, held });
        const reader = new Reader(browser, site.url);
        try {
          // A key typed at the capture while the loader is still held back is the reader's.
          const typeEarly = async (page) => {
            if (keys.length === 0) return;
            await page.waitForFunction(() => document.readyState === 'interactive' &&
              !document.getElementById('zoqdox-capture').hidden && typeof window.zoqdox !== 'object');
            for (const key of keys) await page.keyboard.press(key);
            assert.equal(await page.evaluate(() => typeof window.zoqdox), 'undefined', 'typed before the loader came');
          };
          await reader.open({ width, height, waitUntil: 'domcontentloaded', before: watch, during: typeEarly });
          const early = await reader.page.evaluate(() => window.zoqdoxTestEarly);
          assert.equal(early.loader, false, 'the loader and the stylesheet are still held');
          if (hashes) {
            assert.equal(early.shown, true, `${width}x${height}: the capture shows before the loader and the stylesheet`);
            assert.equal(early.background, 'rgb(0, 0, 0)', 'on the page\'s background');
          } else {
            assert.equal(early.shown, false, 'without the hashes nothing places the capture before the loader');
          }
          await reader.started();
          const canvas = await reader.page.$eval('#zoqdox-screen', (e) => {
            const r = e.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height];
          });
          if (hashes) assert.deepEqual(early.box, canvas, `${width}x${height}: the capture lay where the canvas draws`);
          assert.deepEqual(await screenFaults(reader, keys.length > 0 ? second : menu,
            `started, ${keys.join(' ') || 'nothing'} typed before the loader`), []);
          assert.equal(await captureHidden(reader.page), true);
          // Chromium tells it on the console, Firefox as the page's errors.
          const blocked = reader.errors.filter((e) => /^policy: (script|style)-src(-elem)? blocked inline$/.test(e) ||
            /^console: .*(inline (script|style)|Content Security Policy)/.test(e) ||
            /^page error: Content-Security-Policy: .*blocked an inline (script|style)/.test(e));
          assert.deepEqual(reader.errors.filter((e) => !blocked.includes(e)), [], 'no other error');
          if (hashes) assert.deepEqual(blocked, [], 'nothing blocked with the hashes');
          else {
            assert.deepEqual(blocked.filter((e) => e.startsWith('policy:')).sort(),
              ['policy: script-src-elem blocked inline', 'policy: style-src-elem blocked inline'],
              'the inline style and script alone are blocked without the hashes');
          }
        } finally {
          await reader.close();
          await site.close();
        }
      }
    });

    test('each file precompressed beside it; served so, the page starts from its compressed bytes, every fetch at once', async () => {
      const root = path.resolve(options.site);
      const names = fs.readdirSync(root).filter((f) => !/\.(gz|br)$/.test(f));
      const zlib = await import('node:zlib');
      for (const name of names) {
        const bytes = fs.readFileSync(path.join(root, name));
        assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(root, `${name}.gz`))).equals(bytes), `${name}.gz`);
        assert.ok(zlib.brotliDecompressSync(fs.readFileSync(path.join(root, `${name}.br`))).equals(bytes), `${name}.br`);
      }
      // The loader held back: the script and the .wasm are asked for
      // meanwhile, so no fetch waits for another.
      const site = await serveSite(root, { encoded: true, held: { [`${program}-loader.js`]: 500 } });
      const reader = new Reader(browser, site.url);
      await reader.open();
      await reader.started();
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'menu.golden'), cp437), 'encoded'), []);
      const at = (name) => site.transferred.arrivals.find((a) => a.name === name).time;
      const loaded = at(`${program}-loader.js`) + 500;
      for (const name of [`${program}.js`, `${program}.wasm`]) {
        assert.ok(at(name) < loaded, `${name} asked for ${(at(name) - at('index.html')).toFixed(0)} ms after the page, before the loader came`);
      }
      const whole = names.reduce((sum, n) => sum + fs.statSync(path.join(root, n)).size, 0);
      assert.ok(site.transferred.bytes < whole / 2, `${site.transferred.bytes} bytes sent of ${whole}`);
      assert.equal(site.transferred.files.length, names.length, 'each file once');
      noConsoleErrors(reader);
      await reader.close();
      await site.close();
    });

    test('opened as a file: Chromium refuses the .wasm and the message says how to serve the folder; Firefox runs it', async () => {
      const page = await browser.newPage();
      await page.goto(`file://${path.resolve(options.site)}/index.html`);
      await page.waitForFunction(() => !document.getElementById('zoqdox-message').hidden ||
        (window.zoqdox && window.zoqdox.page0() !== null), { timeout: 10000 });
      const text = await page.$eval('#zoqdox-message', (e) => (e.hidden ? null : e.textContent));
      if (firefox) {
        assert.equal(text, null, 'Firefox lets a file\'s page load the files beside it');
      } else {
        assert.match(text, /opened as a file/);
        assert.match(text, /python3 -m http\.server 8000/);
        assert.doesNotMatch(text, /\.\.$/, 'one full stop at the end');
        // The command keeps its indent on the screen, as a line to copy.
        const shown = await page.$eval('#zoqdox-message', (e) => e.innerText);
        assert.match(shown, /\n {4}python3 -m http\.server 8000\n/);
      }
      await page.close();
    });
  },

  idle: () => {
    test('nothing is drawn and no timer runs while nothing blinks', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.idle();
      assert.equal(await reader.page.evaluate(() => window.zoqdox.blinking()), false);
      const draws = await reader.page.evaluate(() => window.zoqdox.draws());
      await new Promise((r) => setTimeout(r, 2000));
      assert.equal(await reader.page.evaluate(() => window.zoqdox.draws()), draws);
      // One line down draws once.
      await reader.press('Down');
      await reader.idle();
      assert.equal(await reader.page.evaluate(() => window.zoqdox.draws()), draws + 1);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('attribute bit 7 blinks the foreground every 32 frames; the timer stops with the last blinking cell', async () => {
      const reader = await openReader();
      const result = await reader.page.evaluate(async (blocks) => {
        const screen = window.zoqdox.renderer();
        const ctx = document.getElementById('zoqdox-screen').getContext('2d');
        const page = new Uint8Array(blocks);
        screen.present(page, 1, 1, false);
        const changes = [];
        const samples = [];
        const seen = new Set();
        let previous = null;
        let steady = true;
        const start = performance.now();
        while (performance.now() - start < 1600) {
          const cells = ctx.getImageData(0, 0, 18, 16).data;
          const blinking = `${cells[0]},${cells[1]},${cells[2]}`;
          if (`${cells[9 * 4]},${cells[9 * 4 + 1]}` !== '170,170') steady = false;
          seen.add(blinking);
          if (blinking !== previous) changes.push(performance.now());
          samples.push({ t: performance.now(), state: blinking });
          previous = blinking;
          await new Promise((r) => setTimeout(r, 5));
        }
        const timerWhileBlinking = screen.blinking();
        page[1] = 0x0F;
        screen.present(page, 1, 1, false);
        return { changes, samples, seen: Array.from(seen).sort(), steady, timerWhileBlinking, timerAfter: screen.blinking() };
      }, blinkingBlocks());
      assert.deepEqual(result.seen, ['0,0,0', '255,255,255'], 'white and the black background in turn');
      assert.equal(result.steady, true, 'the cell beside it never changes');
      assert.equal(result.timerWhileBlinking, true);
      assert.equal(result.timerAfter, false);
      assert.ok(result.changes.length >= 3, `${result.changes.length} changes in 1.6 s`);
      assert.deepEqual(phaseFaults(result.samples, 32), []);
      noConsoleErrors(reader);
      await reader.close();
    });

    test('a flip that passes while a frame is drawn is drawn at once, not a flip later', async () => {
      const reader = await openReader();
      const shown = await reader.page.evaluate(async (blocks) => {
        const screen = window.zoqdox.renderer();
        const ctx = document.getElementById('zoqdox-screen').getContext('2d');
        const page = new Uint8Array(blocks);
        // The clock reads just before a flip of the text's phase (on to
        // off) the first time, just after it from then on: the flip passes
        // while the frame is drawn.
        const hz = 28322000 / (900 * 449);
        const flip = (2 * Math.ceil(performance.now() * hz / 1000 / 64) + 1) * 32 * 1000 / hz;
        const real = performance.now;
        let reads = 0;
        performance.now = () => (reads++ === 0 ? flip - 0.05 : flip + 0.05);
        try {
          screen.present(page, 1, 1, false);
          const before = Array.from(ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)).join(',');
          await new Promise((r) => setTimeout(r, 60));
          return { before, after: Array.from(ctx.getImageData(0, 0, 1, 1).data.slice(0, 3)).join(',') };
        } finally {
          performance.now = real;
        }
      }, blinkingBlocks());
      assert.deepEqual(shown, { before: '255,255,255', after: '0,0,0' }, 'on before the flip, off within 60 ms');
      noConsoleErrors(reader);
      await reader.close();
    });

    test('the cursor blinks every 16 frames of 70 Hz on scan lines 13 and 14', async () => {
      const reader = await openReader();
      await reader.press('Enter');
      await reader.press('F1');
      await reader.idle();
      assert.equal(await reader.page.evaluate(() => window.zoqdox.blinking()), true);
      const samples = await reader.page.evaluate(async () => {
        const ctx = document.getElementById('zoqdox-screen').getContext('2d');
        const screen = window.zoqdox.page0();
        // The cursor's cell: where the dialog's field starts (the one cell
        // whose line 13 changes).
        const out = [];
        const all = [];
        const start = performance.now();
        let previous = null;
        while (performance.now() - start < 1400) {
          const whole = ctx.getImageData(0, 0, 720, 400).data;
          const sig = [];
          for (let row = 0; row < 25; row++) {
            for (let col = 0; col < 80; col++) {
              const i = ((row * 16 + 13) * 720 + col * 9) * 4;
              sig.push(whole[i], whole[i + 1], whole[i + 2]);
            }
          }
          const key = sig.join(',');
          if (key !== previous) out.push(performance.now());
          all.push({ t: performance.now(), state: key });
          previous = key;
          await new Promise((r) => setTimeout(r, 5));
        }
        return { changes: out, samples: all, screen: screen.length };
      });
      assert.ok(samples.changes.length >= 4, `the cursor changed ${samples.changes.length} times in 1.4 s`);
      assert.deepEqual(phaseFaults(samples.samples, 16), []);
      noConsoleErrors(reader);
      await reader.close();
    });
  },
};

// Assistive technology: the meaning layer in each state, and axe-core.
async function axeViolations(reader, label) {
  const found = await reader.page.evaluate(async (source) => {
    if (!window.axe) (0, eval)(source);
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  }, kAxe);
  return found.map((v) => `${label}: ${v}`);
}

suites.access = () => {

  // The meaning layer as data: roles, names, states and texts.
  function meaning(reader) {
    return reader.page.evaluate(() => {
      const q = (s) => Array.from(document.querySelectorAll(s));
      const reader = document.getElementById('zoqdox-reader');
      const active = reader.getAttribute('aria-activedescendant');
      return {
        textHidden: document.getElementById('zoqdox-text').getAttribute('aria-hidden'),
        options: q('#zoqdox-meaning [role=option]').map((o) => [window.zoqdoxHeard(o), o.getAttribute('aria-selected')]),
        active: active ? window.zoqdoxHeard(document.getElementById(active)) : null,
        status: q('#zoqdox-status p').map(window.zoqdoxHeard),
        marks: q('#zoqdox-status mark').map(window.zoqdoxHeard),
        dialog: q('#zoqdox-meaning [role=dialog]').length,
        field: q('#zoqdox-field').map((f) => [f.value, f.labels.length ? window.zoqdoxHeard(f.labels[0]) : null]),
        radios: q('#zoqdox-meaning [role=radio]').map((o) => [window.zoqdoxHeard(o), o.getAttribute('aria-checked')]),
        alert: window.zoqdoxHeard(document.getElementById('zoqdox-alert')),
      };
    });
  }

  test('the menu, the viewer, the search dialog, the matches and the alerts in the screen\'s words; axe finds nothing', async () => {
    const reader = await openReader();
    const faults = [];
    let m = await meaning(reader);
    assert.equal(m.textHidden, 'true', 'the 80x25 mirror is hidden from assistive technology');
    assert.deepEqual(m.options, [['Use our own viewer', 'true'], ['Create ASCII DoX', 'false']]);
    assert.equal(m.active, 'Use our own viewer');
    faults.push(...await axeViolations(reader, 'menu'));
    await reader.press('Down');
    await reader.idle();
    m = await meaning(reader);
    assert.deepEqual(m.options, [['Use our own viewer', 'false'], ['Create ASCII DoX', 'true']]);
    assert.equal(m.active, 'Create ASCII DoX');
    await reader.press('Up');
    await reader.press('Enter');
    await reader.idle();
    m = await meaning(reader);
    assert.deepEqual(m.options, []);
    assert.equal(m.active, null);
    const viewer = screenRows(reference('reading', 'viewer'), cp437);
    assert.ok(m.status.length > 3, 'the page\'s lines');
    assert.match(m.status[m.status.length - 1], new RegExp(`^% Read ${/% Read\s+(\d+)/.exec(viewer[1])[1]}$`));
    // The content rows in their words: frames and art gone, spaces collapsed.
    const words = viewer.slice(3).map((row) => row.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' ').trim())
      .filter((row) => row !== '');
    assert.deepEqual(m.status.slice(0, -1), words);
    faults.push(...await axeViolations(reader, 'viewer'));
    await reader.press('PgDn');
    await reader.idle();
    const paged = await meaning(reader);
    assert.notDeepEqual(paged.status, m.status, 'a new announcement for a new page');
    await reader.press('Home');
    await reader.press('F1');
    await reader.idle();
    m = await meaning(reader);
    assert.equal(m.dialog, 1);
    assert.deepEqual(m.field, [['', 'Enter text string to search for:']]);
    assert.deepEqual(m.status, [], 'the page behind the dialog is not announced with it');
    faults.push(...await axeViolations(reader, 'search dialog'));
    await reader.page.keyboard.type('cups');
    await reader.press('Enter');
    await reader.idle();
    m = await meaning(reader);
    assert.deepEqual(m.field, [['cups', 'Enter text string to search for:']]);
    assert.deepEqual(m.radios, [['yes', 'false'], ['NO', 'true']]);
    faults.push(...await axeViolations(reader, 'case question'));
    await reader.press('Enter');
    await reader.idle();
    m = await meaning(reader);
    assert.ok(m.marks.length > 0 && m.marks.every((t) => t.toLowerCase() === 'cups'), `marks ${JSON.stringify(m.marks)}`);
    faults.push(...await axeViolations(reader, 'matches'));
    // The box stays for a pause, gone when the reader next waits for a key:
    // every text the alert took is kept.
    await reader.page.evaluate(() => {
      const alert = document.getElementById('zoqdox-alert');
      window.zoqdoxTestAlerts = [];
      new MutationObserver(() => window.zoqdoxTestAlerts.push(window.zoqdoxHeard(alert)))
        .observe(alert, { childList: true, characterData: true, subtree: true, attributes: true });
    });
    for (let i = 0; i < 3; i++) {
      await reader.press('Space');
      await reader.idle();
    }
    assert.deepEqual(await reader.page.evaluate(() => window.zoqdoxTestAlerts), ['End of Search!', '']);
    // The farewell: one line of its words.
    await reader.press('Esc');
    await reader.press('Esc');
    await reader.press('Esc');
    await reader.press('x');
    await reader.left();
    const farewell = await reader.page.evaluate(() => ({
      line: window.zoqdoxHeard(document.getElementById('zoqdox-farewell-line')),
      rows: Array.from(document.querySelectorAll('#zoqdox-farewell-rows div'), (d) => d.textContent),
      hidden: document.querySelector('#zoqdox-farewell-rows pre').getAttribute('aria-hidden'),
    }));
    assert.equal(farewell.hidden, 'true');
    assert.equal(farewell.line, farewell.rows.join(' ').replace(/[\u2500-\u259F]/g, ' ').replace(/\s+/g, ' ').trim());
    assert.ok(!farewell.line.includes('\n') && farewell.line.length > 10, farewell.line);
    faults.push(...await axeViolations(reader, 'farewell'));
    assert.deepEqual(faults, []);
    noConsoleErrors(reader);
    await reader.close();
  });

  // Firefox has no per-page emulation of forced colours under puppeteer.
  test('in forced colours the screen looks as drawn: the current choice and the matches distinct, no copy shown', {
    skip: firefox,
  }, async () => {
    const reader = await openReader();
    // puppeteer's emulateMediaFeatures does not know forced-colors; DevTools does.
    const session = await reader.page.createCDPSession();
    const forced = (value) => session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value }] });
    // The reader's box as the user sees it, in the page's colours and forced.
    const looks = async () => {
      const box = await reader.page.evaluate(() => {
        const r = document.getElementById('zoqdox-reader').getBoundingClientRect();
        return { x: r.left, y: r.top, width: r.width, height: r.height };
      });
      const shots = [];
      for (const value of ['none', 'active']) {
        await forced(value);
        await reader.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        shots.push(await reader.page.screenshot({ clip: box, encoding: 'base64' }));
      }
      assert.equal(await reader.page.evaluate(() => matchMedia('(forced-colors: active)').matches), true);
      await forced('none');
      return shots;
    };
    const [menu, menuForced] = await looks();
    assert.ok(menu === menuForced, 'the menu looks the same in forced colours');
    await reader.press('Enter');
    await reader.idle();
    await reader.press('F1');
    await reader.idle();
    await reader.page.keyboard.type('cups');
    await reader.press('Enter');
    await reader.press('Enter');
    await reader.idle();
    assert.deepEqual(await screenFaults(reader, reference('search', 'matches'), 'matches'), []);
    const [matches, matchesForced] = await looks();
    assert.ok(matches === matchesForced, 'the matches look the same in forced colours');
    noConsoleErrors(reader);
    await reader.close();
  });

  test('the export\'s result and what it waits for are an alert; the alert ends with its box', async () => {
    const { reader, faults } = await runScenario('export', async (shot, r) => {
      if (shot === 'export_done') {
        assert.equal((await meaning(r)).alert,
          'Creating ASCII DoX... All done, ASCII.DOX Created in current dir. [ Press any key to continue ]');
      }
      if (shot === 'menu_after_export') assert.equal((await meaning(r)).alert, '');
    });
    assert.deepEqual(faults, []);
    await reader.close();
  });

  // The manual quotes the menu, the dialog and the boxes: every page of it
  // is heard as its own words, never as the screen it pictures.
  test('every page of the built-in manual is heard as its text: no menu, dialog or alert', async () => {
    const reader = await openReader();
    await reader.press('Enter');
    await reader.idle();
    const faults = [];
    const quoted = new Set();
    for (let page = 0; page < 200; page++) {
      const m = await meaning(reader);
      const rows = screenRows(await reader.screen(), cp437);
      const words = rows.slice(3).map((row) => row.replace(/[\u2500-\u259F\u25A0]/g, ' ').replace(/\s+/g, ' ').trim())
        .filter((row) => row !== '');
      const read = /% Read\s+(\d+)/.exec(rows[1])[1];
      if (m.options.length !== 0 || m.dialog !== 0 || m.alert !== '') {
        faults.push(`page ${page}: options ${JSON.stringify(m.options)}, dialog ${m.dialog}, alert ${JSON.stringify(m.alert)}`);
      }
      if (JSON.stringify(m.status) !== JSON.stringify([...words, `% Read ${read}`])) faults.push(`page ${page}: ${JSON.stringify(m.status)}`);
      for (const text of ['Use our own viewer', 'Enter text string to search for:', 'End of Search!', 'Printer not ready!',
        'to continue ]']) if (words.some((w) => w.includes(text))) quoted.add(text);
      if (read === '100') break;
      await reader.press('PgDn');
      await reader.idle();
    }
    assert.deepEqual(faults, []);
    assert.equal(quoted.size, 5, `the manual quotes the screens: ${[...quoted]}`);
    noConsoleErrors(reader);
    await reader.close();
  });

  test('the closing screen waits for any key and says so; the viewer\'s keys are exposed; the dialog takes the focus', async () => {
    const reader = await openReader();
    await reader.press('Enter');
    await reader.idle();
    const keybar = () => reader.page.evaluate(() => Array.from(document.querySelectorAll('#zoqdox-keybar li'), window.zoqdoxHeard));
    assert.deepEqual((await keybar()).slice(0, 3), ['Quit ESC', 'Search F1', 'Print F2']);
    await reader.press('F1');
    await reader.idle();
    const focused = () => reader.page.evaluate(() => document.activeElement && document.activeElement.id);
    assert.equal(await focused(), 'zoqdox-field', 'the dialog\'s field has the focus');
    await reader.page.keyboard.type('cups');
    await reader.press('Enter');
    await reader.idle();
    assert.equal(await focused(), 'zoqdox-answer-2', 'the question\'s chosen answer has the focus');
    await reader.press('Esc');
    await reader.press('Esc');
    await reader.idle();
    assert.equal(await focused(), 'zoqdox-reader', 'the focus is back when the dialog closes');
    await reader.press('Esc');
    await reader.press('Esc');
    await reader.idle();
    const m = await meaning(reader);
    assert.equal(m.status[m.status.length - 1], 'Press any key');
    assert.deepEqual(m.options, []);
    noConsoleErrors(reader);
    await reader.close();
  });

  if (!firefox) {
    test('the accessibility tree: no block art, the menu\'s current choice, the dialog\'s labelled field', async () => {
      const reader = await openReader();
      const names = (node, out = []) => {
        if (node.name) out.push(node.name);
        (node.children || []).forEach((c) => names(c, out));
        return out;
      };
      const find = (node, role) => (node.role === role ? [node] : (node.children || []).flatMap((c) => find(c, role)));
      const snapshot = () => reader.page.accessibility.snapshot({ interestingOnly: false });
      let tree = await snapshot();
      assert.ok(names(tree).every((n) => !kArt.test(n)), 'block art in the tree');
      assert.deepEqual(find(tree, 'option').map((o) => [o.name, Boolean(o.selected)]),
        [['Use our own viewer', true], ['Create ASCII DoX', false]]);
      await reader.press('Enter');
      await reader.press('F1');
      await reader.idle();
      tree = await snapshot();
      assert.equal(find(tree, 'dialog').length, 1);
      assert.deepEqual(find(tree, 'textbox').map((t) => t.name), ['Enter text string to search for:']);
      assert.ok(names(tree).every((n) => !kArt.test(n)), 'block art in the tree');
      noConsoleErrors(reader);
      await reader.close();
    });
  }

  test('the browser\'s find counts each word on the screen once; a click on the margin gives the keys back, a click chooses', async () => {
    const reader = await openReader();
    // Every match of the browser's find from the top of the page.
    const found = (text) => reader.page.evaluate((t) => {
      window.getSelection().collapse(document.body, 0);
      let n = 0;
      while (n < 20 && window.find(t, false, false, false)) n++;
      window.getSelection().removeAllRanges();
      return n;
    }, text);
    assert.equal(await found('Use our own viewer'), 1, 'the menu\'s choice');
    await reader.press('Enter');
    await reader.idle();
    assert.equal(await found('Quit ESC'), 1, 'the key bar');
    // The margin beside the screen, then F1: the reader's search, not the browser's help.
    await reader.page.mouse.click(3, 3);
    assert.equal(await reader.page.evaluate(() => document.activeElement.id), 'zoqdox-reader');
    await reader.press('F1');
    await reader.idle();
    assert.equal(await reader.page.evaluate(() => window.zoqdox.said().layers.at(-1).shows), 'dialog');
    for (let i = 0; i < 3 && (await reader.page.evaluate(() => window.zoqdox.said().layers.at(-1).shows)) !== 'menu'; i++) {
      await reader.press('Esc');
      await reader.idle();
    }
    // A click on the second choice of the menu exports.
    const box = await reader.canvasBox();
    const row = screenRows(await reader.screen(), cp437).findIndex((r) => r.includes('Create ASCII DoX'));
    await reader.page.mouse.click(box.x + box.width / 2, box.y + (row + 0.5) * box.height / 25);
    await reader.idle();
    assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'export_done.golden'), cp437),
      'the choice clicked'), []);
    noConsoleErrors(reader);
    await reader.close();
  });
};

// A phone or tablet with touch only (Chromium: Firefox has no touch
// emulation under puppeteer).
suites.touch = () => {
  async function deviceReader(name) {
    const session = await browser.target().createCDPSession();
    fs.rmSync(downloads, { recursive: true, force: true });
    fs.mkdirSync(downloads);
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const reader = new Reader(browser, server.url);
    await reader.open({ device: KnownDevices[name] });
    await reader.page.waitForFunction(() => window.zoqdox && window.zoqdox.page0() !== null, { timeout: 20000 });
    await reader.idle();
    return reader;
  }

  // The middle of a cell (1-based) in the page's coordinates.
  async function cellPoint(reader, column, row) {
    // The screen fits itself a frame after the keys change.
    await reader.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const box = await reader.canvasBox();
    return [box.x + (column - 0.5) * box.width / 80, box.y + (row - 0.5) * box.height / 25];
  }

  async function tapKey(reader, name) {
    const box = await reader.page.evaluate((label) => {
      const button = Array.from(document.querySelectorAll('#zoqdox-keys button')).find((b) => b.textContent === label);
      if (!button) return null;
      const r = button.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, name);
    assert.ok(box, `no on-screen ${name}`);
    await reader.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await reader.idle();
  }

  // A finger from one row to another over the screen's middle column.
  async function swipe(reader, fromRow, toRow) {
    const session = await reader.page.createCDPSession();
    const [x, y0] = await cellPoint(reader, 40, fromRow);
    const [, y1] = await cellPoint(reader, 40, toRow);
    const point = (y) => [{ x, y, id: 1 }];
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(y0) });
    for (let i = 1; i <= 8; i++) {
      await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(y0 + (y1 - y0) * i / 8) });
    }
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await session.detach();
    await reader.idle();
    // The rows a swipe moved reach the reader one at a time: the text has
    // followed the finger when it has stood still for a few frames.
    let shown = await reader.textRows();
    for (let i = 0; i < 40; i++) {
      await new Promise((r) => setTimeout(r, 50));
      await reader.idle();
      const now = await reader.textRows();
      if (JSON.stringify(now) === JSON.stringify(shown)) break;
      shown = now;
    }
  }

  async function fits(reader) {
    return reader.page.evaluate(() => {
      const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= screen.width + 0.5 &&
        r.bottom <= window.innerHeight + 0.5;
      const canvas = document.getElementById('zoqdox-screen').getBoundingClientRect();
      const keys = document.getElementById('zoqdox-keys').getBoundingClientRect();
      return { screen: inside(canvas), keys: inside(keys), apart: keys.top >= canvas.bottom - 0.5,
        width: window.innerWidth, deviceWidth: screen.width, scrolled: window.scrollY };
    });
  }

  for (const device of ['iPhone 13', 'iPhone 13 landscape', 'Pixel 5', 'iPad']) {
    test(`${device}, touch only: the viewer by a tap, PgDn, a swipe, a search typed on the soft keyboard, leaving`, async () => {
      const reader = await deviceReader(device);
      const fit = await fits(reader);
      assert.deepEqual(fit, { screen: true, keys: true, apart: true, width: fit.deviceWidth, deviceWidth: fit.deviceWidth,
        scrolled: 0 });
      // The menu reads Esc, Enter, Up and Down, and nothing else.
      const names = await reader.page.$$eval('#zoqdox-keys button', (bs) => bs.map((b) => b.textContent));
      assert.deepEqual(names, ['Esc', 'Enter', 'Up', 'Down']);
      assert.deepEqual(await axeViolations(reader, `${device} menu`), []);
      // A tap on the second choice exports (a download), any key returns; a
      // tap on the first opens the viewer.
      const rows = screenRows(await reader.screen(), cp437);
      const rowOf = (text) => rows.findIndex((r) => r.includes(text)) + 1;
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, rowOf('Create ASCII DoX')));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'export_done.golden'), cp437),
        `${device} export tapped`), []);
      await tapKey(reader, 'Enter');
      assert.deepEqual(await screenFaults(reader, reference('export', 'menu_after_export'), `${device} back`), []);
      const exported = path.join(downloads, await reader.page.evaluate(() => window.zoqdox.exportName));
      for (let i = 0; i < 100 && !fs.existsSync(exported); i++) await new Promise((r) => setTimeout(r, 50));
      assert.ok(fs.existsSync(exported), 'the export was downloaded');
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, rowOf('Use our own viewer')));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, reference('reading', 'viewer'), `${device} tapped`), []);
      await tapKey(reader, 'PgDn');
      assert.deepEqual(await screenFaults(reader, reference('reading', 'page_down'), `${device} PgDn`), []);
      await tapKey(reader, 'F2');
      for (let i = 0; i < 100 && reader.printed.length === 0; i++) await new Promise((r) => setTimeout(r, 20));
      assert.equal(reader.printed.length, 1, 'the on-screen F2 opens the print dialog');
      assert.deepEqual(await screenFaults(reader, reference('reading', 'page_down'), `${device} printed`), []);
      // The finger up by three rows: the text follows it up.
      const before = await reader.textRows();
      await swipe(reader, 20, 17);
      const after = await reader.textRows();
      const moved = after.slice(3).findIndex((r) => r === before[6]);
      assert.ok(moved >= 0 && moved < 3, `the text moved up with the finger (row 7 now at ${moved + 4})`);
      assert.equal((await fits(reader)).scrolled, 0, 'the page did not scroll');
      assert.equal(await reader.page.evaluate(() => window.visualViewport.scale), 1, 'the page did not zoom');
      await tapKey(reader, 'Home');
      await tapKey(reader, 'F1');
      assert.equal(await reader.page.evaluate(() => document.activeElement.id), 'zoqdox-typing',
        'the editable element has the focus for the soft keyboard');
      assert.deepEqual(await axeViolations(reader, `${device} search dialog`), []);
      for (const ch of 'cups') await reader.page.keyboard.sendCharacter(ch);
      await reader.idle();
      assert.equal(await reader.page.$eval('#zoqdox-field', (f) => f.value), 'cups');
      await reader.page.keyboard.press('Enter');
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, reference('search', 'case_question'), `${device} question`), []);
      await tapKey(reader, 'Enter');
      assert.deepEqual(await screenFaults(reader, reference('search', 'matches'), `${device} matches`), []);
      await tapKey(reader, 'Esc');
      await tapKey(reader, 'Esc');
      await tapKey(reader, 'Esc');
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'closing.golden'), cp437),
        `${device} closing`), []);
      await tapKey(reader, 'Enter');
      await reader.left();
      assert.ok(await reader.page.evaluate(() => document.documentElement.scrollWidth <= screen.width),
        'the farewell does not widen the page');
      noConsoleErrors(reader);
      await reader.close();
    });
  }

  // The screen's box, the room the stage leaves it, the keys' rows, the
  // controls' sizes, and whether the page can scroll.
  async function layoutOf(reader) {
    return reader.page.evaluate(() => {
      const box = (e) => e.getBoundingClientRect();
      const stage = box(document.getElementById('zoqdox-stage'));
      const keys = document.getElementById('zoqdox-keys');
      const room = { top: stage.top, width: stage.width, height: (keys.hidden ? stage.bottom : box(keys).top) - stage.top };
      const rows = Array.from(keys.querySelectorAll('.zoqdox-key-row'), (r) => r.children.length);
      const controls = Array.from(document.querySelectorAll('button, label, input:not([hidden])'))
        // A box within its label: the label is what a finger hits.
        .filter((e) => e.offsetParent !== null && !e.closest('.zoqdox-unseen') && e.id !== 'zoqdox-typing' &&
          !(e.tagName === 'INPUT' && e.closest('label')))
        .map((e) => ({ name: e.id || e.textContent.trim(), width: box(e).width, height: box(e).height }));
      window.scrollTo(0, 100);
      const scrolled = window.scrollY + document.scrollingElement.scrollTop;
      return { screen: box(document.getElementById('zoqdox-screen')).toJSON(), room, rows, controls,
        scrollable: document.scrollingElement.scrollHeight > window.innerHeight || scrolled > 0,
        turn: !document.getElementById('zoqdox-turn').hidden, portrait: window.innerHeight > window.innerWidth };
    });
  }

  test('every phone and tablet, both ways up: the screen fills the room, the keys in even rows, 44 px controls, no scroll', async () => {
    const faults = [];
    for (const device of ['iPhone SE', 'iPhone SE landscape', 'iPhone 13', 'iPhone 13 landscape', 'Pixel 5',
      'Pixel 5 landscape', 'iPad', 'iPad landscape']) {
      const reader = await deviceReader(device);
      for (const keys of [[], ['Enter'], ['Enter', 'F1']]) {
        for (const k of keys) await reader.press(k);
        await reader.idle();
        await reader.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
        const l = await layoutOf(reader);
        const label = `${device} after ${keys.join(' ') || 'nothing'}`;
        const fill = Math.max(l.screen.width / l.room.width, l.screen.height / l.room.height);
        if (fill < 0.9) faults.push(`${label}: the screen ${l.screen.width}x${l.screen.height} fills ${(fill * 100).toFixed(0)} % of ${l.room.width}x${l.room.height}`);
        if (l.screen.top < l.room.top || l.screen.width > l.room.width + 0.5 || l.screen.height > l.room.height + 0.5) {
          faults.push(`${label}: the screen is not inside its room`);
        }
        if (l.rows.length === 0 || Math.max(...l.rows) - Math.min(...l.rows) > 1) faults.push(`${label}: key rows ${l.rows}`);
        for (const c of l.controls) {
          if (c.width < 44 - 0.01 || c.height < 44 - 0.01) faults.push(`${label}: ${c.name} is ${c.width}x${c.height}`);
        }
        if (l.scrollable) faults.push(`${label}: the page scrolls`);
        await reader.page.reload();
      }
      await reader.close();
    }
    assert.deepEqual(faults, []);
  });

  test('held upright, a phone suggests turning it, once, until dismissed', async () => {
    const reader = await deviceReader('iPhone 13');
    assert.equal((await layoutOf(reader)).turn, true, 'the suggestion shows in portrait');
    const close = await reader.page.$eval('#zoqdox-turn-close', (b) => b.getBoundingClientRect().toJSON());
    await reader.page.touchscreen.tap(close.x + close.width / 2, close.y + close.height / 2);
    assert.equal((await layoutOf(reader)).turn, false, 'dismissed');
    await reader.page.reload();
    await reader.page.waitForFunction(() => window.zoqdox && window.zoqdox.page0() !== null);
    await reader.idle();
    assert.equal((await layoutOf(reader)).turn, false, 'not suggested again');
    await reader.close();
    const landscape = await deviceReader('iPhone 13 landscape');
    assert.equal((await layoutOf(landscape)).turn, false, 'no suggestion on a phone on its side');
    await landscape.close();
  });

  // The row of the menu choice that shows text (1-based).
  async function rowOfText(reader, text) {
    return screenRows(await reader.screen(), cp437).findIndex((r) => r.includes(text)) + 1;
  }

  test('touch only: a tap near a choice chooses it, any key by a tap, YES at the question, find again', async () => {
    for (const device of ['iPhone 13', 'iPad landscape']) {
      const reader = await deviceReader(device);
      // Far from every choice: nothing; within half a row of one: that one.
      const row = await rowOfText(reader, 'Create ASCII DoX');
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, row + 2));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'menu.golden'), cp437),
        `${device} a tap far off`), []);
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, row + 0.9));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, readGolden(path.join(options.golden, 'export_done.golden'), cp437),
        `${device} a tap 0.9 row below the choice`), []);
      // "Press any key": a tap anywhere on the screen.
      await reader.page.touchscreen.tap(...await cellPoint(reader, 3, 3));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, reference('export', 'menu_after_export'), `${device} any key`), []);
      const viewer = await rowOfText(reader, 'Use our own viewer');
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, viewer - 0.4));
      await reader.idle();
      assert.deepEqual(await screenFaults(reader, reference('reading', 'viewer'), `${device} a tap just above`), []);
      // The search by touch: the question's YES by a tap on it, then Space
      // for each next page of matches.
      await tapKey(reader, 'F1');
      for (const ch of 'cups') await reader.page.keyboard.sendCharacter(ch);
      await reader.page.keyboard.press('Enter');
      await reader.idle();
      const yes = await reader.page.evaluate(() => window.zoqdox.said().layers.at(-1).parts.find((p) => p.text === 'yes'));
      await reader.page.touchscreen.tap(...await cellPoint(reader, yes.column + 1, yes.row));
      // The answer changes, then Enter: two turns of the reader.
      await reader.page.waitForFunction(() => window.zoqdox.said().layers.length === 2 &&
        window.zoqdox.said().layers[1].shows === 'search', { timeout: 5000 }).catch(() => {});
      await reader.idle();
      const shows = () => reader.page.evaluate(() => window.zoqdox.said().layers.map((l) => l.shows));
      assert.deepEqual(await shows(), ['page', 'search'], `${device}: YES chose and the search runs`);
      assert.deepEqual((await reader.page.$$eval('#zoqdox-keys button', (bs) => bs.map((b) => b.textContent))).sort(),
        ['Esc', 'Space'], `${device}: find again is on the keys`);
      const first = await reader.screen();
      await tapKey(reader, 'Space');
      assert.notDeepEqual(await reader.screen(), first, `${device}: Space found again`);
      await tapKey(reader, 'Esc');
      await tapKey(reader, 'F1');
      const answers = await reader.page.evaluate(() => window.zoqdox.said().layers.at(-1).parts
        .filter((p) => p.part === 'answer').map((p) => [p.text, p.current]));
      assert.deepEqual(answers, [['YES', true], ['no', false]], `${device}: the search was case-sensitive`);
      // The closing screen's "press any key": a tap.
      await tapKey(reader, 'Esc');
      await tapKey(reader, 'Esc');
      await tapKey(reader, 'Esc');
      await reader.page.touchscreen.tap(...await cellPoint(reader, 70, 2));
      await reader.left();
      const restart = await reader.page.$eval('#zoqdox-restart', (b) => b.getBoundingClientRect().toJSON());
      assert.ok(restart.width >= 44 && restart.height >= 44, `the restart button is ${restart.width}x${restart.height}`);
      assert.ok(await reader.page.evaluate(() => {
        const f = document.getElementById('zoqdox-farewell');
        return f.scrollHeight <= f.clientHeight && f.scrollWidth <= f.clientWidth;
      }), `${device}: the farewell fits`);
      noConsoleErrors(reader);
      await reader.close();
    }
  });

  test('a word being composed shows in the field and arrives before the Enter that follows it', async () => {
    const reader = await deviceReader('Pixel 5');
    await reader.page.touchscreen.tap(...await cellPoint(reader, 40, await rowOfText(reader, 'Use our own viewer')));
    await reader.idle();
    await tapKey(reader, 'F1');
    // An input method's composition, then the on-screen Enter before it ends.
    const session = await reader.page.createCDPSession();
    await session.send('Input.imeSetComposition', { text: 'cu', selectionStart: 2, selectionEnd: 2 });
    await session.send('Input.imeSetComposition', { text: 'cups', selectionStart: 4, selectionEnd: 4 });
    const shown = await reader.page.$eval('#zoqdox-typing', (f) => ({ value: f.value, width: f.getBoundingClientRect().width,
      opacity: getComputedStyle(f).opacity }));
    assert.equal(shown.value, 'cups');
    assert.ok(shown.width >= 100 && shown.opacity === '1', `the composed word is seen: ${JSON.stringify(shown)}`);
    await tapKey(reader, 'Enter');
    assert.deepEqual(await screenFaults(reader, reference('search', 'case_question'), 'the word, then Enter'), []);
    while ((await reader.page.evaluate(() => window.zoqdox.said().layers.length)) > 1) await tapKey(reader, 'Esc');
    await tapKey(reader, 'F1');
    for (let i = 0; i < 4; i++) await tapKey(reader, 'Backspace');
    // A keyboard that sends its Enter before it ends the composition.
    await reader.page.evaluate(() => {
      const f = document.getElementById('zoqdox-typing');
      f.dispatchEvent(new CompositionEvent('compositionstart', { data: '' }));
      f.dispatchEvent(new CompositionEvent('compositionupdate', { data: 'cups' }));
      f.dispatchEvent(new InputEvent('beforeinput', { inputType: 'insertLineBreak', cancelable: true }));
      f.dispatchEvent(new CompositionEvent('compositionend', { data: 'cups' }));
    });
    await reader.idle();
    assert.deepEqual(await screenFaults(reader, reference('search', 'case_question'), 'Enter first, then the word'), []);
    await session.detach();
    noConsoleErrors(reader);
    await reader.close();
  });

  // How many lines a page's text went up from one screen to the next: the
  // shift under which most of its rows (2 to 22) are found again.
  function shiftOf(before, after) {
    const agree = (d) => after.filter((r, i) => i >= 1 && i < 22 && i + d >= 1 && i + d < 22 && r === before[i + d] &&
      r.trim() !== '').length;
    let best = 0;
    for (let d = -20; d <= 20; d++) if (agree(d) > agree(best)) best = d;
    return best;
  }

  test('a swipe of 3, 6 or 12 rows moves the text 3, 6 or 12 lines, both ways up', async () => {
    const faults = [];
    for (const device of ['iPhone 13', 'iPhone 13 landscape', 'iPad']) {
      const reader = await deviceReader(device);
      await reader.page.touchscreen.tap(...await cellPoint(reader, 40, await rowOfText(reader, 'Use our own viewer')));
      await reader.idle();
      await tapKey(reader, 'PgDn');
      await tapKey(reader, 'PgDn');
      for (const rows of [3, 6, 12]) {
        const before = await reader.textRows();
        await swipe(reader, 22, 22 - rows);
        const up = await reader.textRows();
        await swipe(reader, 22 - rows, 22);
        const back = await reader.textRows();
        const up2 = shiftOf(before, up);
        const down = shiftOf(up, back);
        if (up2 !== rows || down !== -rows) faults.push(`${device}: ${rows} rows up and back moved the text ${up2}, ${down} lines`);
      }
      await reader.close();
    }
    assert.deepEqual(faults, []);
  });
};

// Less motion: Chromium is told per page, Firefox at its start (browserPrefs).
suites.motion = () => {
  async function stillReader() {
    return openReader({ before: firefox ? null
      : (p) => p.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]) });
  }

  // The cells whose pixels differ from their glyph's, sampled for a while:
  // each sample's list, and whether any two samples differed.
  async function offGlyph(reader, milliseconds) {
    const screen = await reader.screen();
    const expected = [];
    for (let i = 0; i < 2000; i++) expected.push(expectedCell(screen[2 * i], screen[2 * i + 1]));
    const samples = [];
    const start = Date.now();
    do {
      const whole = await reader.page.evaluate(() =>
        Array.from(document.getElementById('zoqdox-screen').getContext('2d').getImageData(0, 0, 720, 400).data));
      const cells = [];
      for (let i = 0; i < 2000; i++) {
        const x0 = (i % 80) * 9;
        const y0 = Math.floor(i / 80) * 16;
        for (let p = 0; p < 144; p++) {
          const at = ((y0 + Math.floor(p / 9)) * 720 + x0 + (p % 9)) * 4;
          const want = expected[i].slice(p * 3, p * 3 + 3);
          if (whole[at] !== want[0] || whole[at + 1] !== want[1] || whole[at + 2] !== want[2]) {
            cells.push(i);
            break;
          }
        }
      }
      samples.push(cells.join());
      await new Promise((r) => setTimeout(r, 60));
    } while (Date.now() - start < milliseconds);
    return samples;
  }

  test('under prefers-reduced-motion the cursor is on and steady, and no timer runs', async () => {
    const reader = await stillReader();
    await reader.press('Enter');
    await reader.press('F1');
    await reader.idle();
    const samples = await offGlyph(reader, 700);
    assert.equal(new Set(samples).size, 1, 'the screen changed while nothing happened');
    assert.equal(samples[0].split(',').filter((c) => c !== '').length, 1, 'one cell, the cursor\'s, drawn over its glyph');
    assert.equal(await reader.page.evaluate(() => window.zoqdox.blinking()), false);
    noConsoleErrors(reader);
    await reader.close();
  });

  test('under prefers-reduced-motion blinking text shows its foreground, steadily', async () => {
    const reader = await stillReader();
    const result = await reader.page.evaluate(async (blocks) => {
      const screen = window.zoqdox.renderer();
      const ctx = document.getElementById('zoqdox-screen').getContext('2d');
      const page = new Uint8Array(blocks);
      screen.present(page, 1, 1, false);
      const seen = new Set();
      const start = performance.now();
      while (performance.now() - start < 1000) {
        const d = ctx.getImageData(0, 0, 1, 1).data;
        seen.add(`${d[0]},${d[1]},${d[2]}`);
        await new Promise((r) => setTimeout(r, 20));
      }
      return { seen: Array.from(seen), timer: screen.blinking() };
    }, blinkingBlocks());
    assert.deepEqual(result, { seen: ['255,255,255'], timer: false });
    if (!firefox) {
      // The wish withdrawn: the cell blinks again, with its timer.
      // The media query's change event comes in a task of its own after
      // the emulation returns.
      await reader.page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'no-preference' }]);
      await reader.page.waitForFunction(() => window.zoqdox.blinking(), { timeout: 5000 });
    }
    noConsoleErrors(reader);
    await reader.close();
  });
};

// A site whose menu picture carries an author's own labels (site-author-menu,
// "Read the handbook" and "Save it as text"): the list box has them, the
// current one selected, and a tap on each, by touch only, chooses it.
suites.author = () => {
  test('an author\'s own menu: the list box has its labels, and a tap on each chooses it', async () => {
    if (firefox) return;
    const reader = await openReader({ device: KnownDevices['iPhone 13'] });
    const options = () => reader.page.evaluate(() => Array.from(document.querySelectorAll('#zoqdox-meaning [role=option]'),
      (o) => [window.zoqdoxHeard(o), o.getAttribute('aria-selected')]));
    assert.deepEqual(await options(), [['Read the handbook', 'true'], ['Save it as text', 'false']]);
    const shows = () => reader.page.evaluate(() => {
      const layers = window.zoqdox.said().layers;
      return layers[layers.length - 1].shows;
    });
    // The middle of the choice's row, as the system says where it is.
    const tapChoice = async (index) => {
      const row = await reader.page.evaluate((i) => window.zoqdox.said().layers[0].parts
        .filter((p) => p.part === 'choice')[i].row, index);
      const box = await reader.canvasBox();
      await reader.page.touchscreen.tap(box.x + box.width / 2, box.y + (row - 0.5) * box.height / 25);
      await reader.idle();
    };
    await tapChoice(1);
    assert.equal(await shows(), 'export', 'the second choice exports');
    await reader.press('Enter');
    await reader.idle();
    assert.deepEqual(await options(), [['Read the handbook', 'false'], ['Save it as text', 'true']]);
    await tapChoice(0);
    assert.equal(await shows(), 'page', 'the first choice opens the viewer');
    noConsoleErrors(reader);
    await reader.close();
  });
};

if (!suites[options.suite]) {
  console.error(`usage: run.mjs --suite ${Object.keys(suites).join('|')} [--browser chromium|firefox] --site DIR --font FONT.js --reference DIR --golden DIR --scenarios FILE`);
  process.exit(2);
}
suites[options.suite]();
