// The web build in headless Chromium (the browser suite's driver and
// server): load to the first full menu, key to the frame shown (back to back
// and single presses), a tap to the frame on an emulated phone, the site's
// transferred size, main-thread time while idle, and on a low-end phone
// (CPU 4x slower, 150 ms round trip, 1.6 Mbit/s, cold cache, the site's
// precompressed files served) the menu beside a gzipped <pre> page of the
// same manual, and a single Down there.
//
// Usage: node bench/web/bench.mjs [--site build-web/site] [--runs 15] [--slow]
// (--slow: the low-end phone's figures alone; --waterfall: where one load's
// time goes on that phone, request by request)
// Figures go to standard output as a table; bench/README.md keeps them.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import os from 'node:os';
import { parseArgs } from 'node:util';

import { KnownDevices, Reader, launchBrowser } from '../../tests/web/lib/reader.mjs';
import { serveSite } from '../../tests/web/lib/server.mjs';

const { values: options } = parseArgs({
  options: { site: { type: 'string', default: 'build-web/site' }, runs: { type: 'string', default: '15' },
    slow: { type: 'boolean', default: false }, waterfall: { type: 'boolean', default: false } },
});
const site = path.resolve(options.site);
const kQuiet = 300;
const runs = Number(options.runs);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function describe(all) {
  const values = all.filter((v) => Number.isFinite(v));
  if (values.length === 0) return 'not measured';
  return `median ${median(values).toFixed(1)} ms, max ${Math.max(...values).toFixed(1)} ms (${values.length} runs)`;
}

// The key event's time stamp to the canvas drawn, and to the frame that
// shows it painted. Presses come back to back (each as soon as the reader
// waits again, so it lands anywhere in the display's frame and waits for the
// next), or spaced apart: a single press on a page that has been quiet for
// `quiet` ms.
async function keyTimes(reader, key, before, quiet = 0) {
  const drawn = [];
  const frame = [];
  for (let i = 0; i < runs; i++) {
    if (before) await before();
    await reader.idle();
    if (quiet > 0) await new Promise((r) => setTimeout(r, quiet));
    await reader.page.evaluate(() => {
      window.zoqdoxBenchKey = null;
      window.addEventListener('keydown', (e) => { window.zoqdoxBenchKey = e.timeStamp; }, { capture: true, once: true });
      const host = document.getElementById('zoqdox-reader');
      host.addEventListener('keydown', () => {
        window.zoqdoxBenchDrawn = performance.now();
        // The next animation frame, then the first task after it: the frame
        // with the drawn canvas has been painted by then.
        window.zoqdoxBenchFrame = new Promise((resolve) => requestAnimationFrame(() => {
          const channel = new MessageChannel();
          channel.port1.onmessage = () => resolve(performance.now());
          channel.port2.postMessage(0);
        }));
      }, { once: true });
    });
    await reader.press(key);
    const t = await reader.page.evaluate(async () => ({
      key: window.zoqdoxBenchKey, drawn: window.zoqdoxBenchDrawn, frame: await window.zoqdoxBenchFrame,
    }));
    drawn.push(t.drawn - t.key);
    frame.push(t.frame - t.key);
  }
  return { drawn, frame };
}

// Taps on the emulated phone, touch only, each held about kHold ms as a
// finger holds it (the holds spread over one frame, so that the taps end at
// every point of the display's frame), on a page quiet before it. `target`
// gives the point to tap, `tap(i, x, y)` taps there and gives its figures,
// `after` undoes what the tap did.
const kHold = 80;
const hold = (i) => kHold + i * (1000 / 60) / runs;
async function repeatTaps(reader, target, after, tap) {
  const times = {};
  for (let i = 0; i < runs; i++) {
    await reader.idle();
    await new Promise((r) => setTimeout(r, kQuiet));
    const [x, y] = await target();
    const t = await tap(i, x, y);
    for (const [what, ms] of Object.entries(t)) (times[what] ||= []).push(ms);
    await reader.idle();
    if (after) await after();
  }
  return times;
}

// A tap that DevTools makes. DevTools hands a touch to the page only after
// a frame of its own (it brings the compositor up to date first), and that
// frame starts the display's frame clock, so the frame after the tap waits
// for the clock's next tick: waits a touch screen does not make. Figures:
// the touch's end (its time stamp) to the page's first listener (`handed`),
// to the canvas drawn, and to the first frame after it.
async function tapTimes(reader, target, after) {
  return repeatTaps(reader, target, after, async (i, x, y) => {
    await reader.page.evaluate(() => {
      window.zoqdoxBenchTap = new Promise((resolve) => {
        const t = {};
        let at = 0;
        let draws = 0;
        window.addEventListener('touchend', (e) => {
          t.handed = performance.now() - e.timeStamp;
          at = e.timeStamp;
          draws = window.zoqdox.draws();
        }, { capture: true, once: true });
        window.addEventListener('touchend', () => {
          t.drawn = performance.now() - at;
          const next = () => requestAnimationFrame(() => {
            if (window.zoqdox.draws() === draws) {
              next();
              return;
            }
            const channel = new MessageChannel();
            channel.port1.onmessage = () => resolve({ ...t, frame: performance.now() - at });
            channel.port2.postMessage(0);
          });
          next();
        }, { once: true });
      });
    });
    await reader.page.touchscreen.touchStart(x, y);
    await new Promise((r) => setTimeout(r, hold(i)));
    await reader.page.touchscreen.touchEnd();
    return reader.page.evaluate(() => window.zoqdoxBenchTap);
  });
}

// The same tap made by the page itself: the touch's start and end
// dispatched to the element under the point, through the same listeners to
// the canvas, timed from the end's dispatch to the canvas drawn and to the
// first frame after it, with no DevTools frame before it.
async function pageTapTimes(reader, target, after) {
  return repeatTaps(reader, target, after, async (i, x, y) => {
    const t = await reader.page.evaluate(async (x, y, hold) => {
      const element = document.elementFromPoint(x, y);
      const touch = new Touch({ identifier: 1, target: element, clientX: x, clientY: y });
      const send = (type, touches) => element.dispatchEvent(new TouchEvent(type, {
        bubbles: true, cancelable: true, touches, targetTouches: touches, changedTouches: [touch],
      }));
      send('touchstart', [touch]);
      await new Promise((r) => setTimeout(r, hold));
      const draws = window.zoqdox.draws();
      const start = performance.now();
      send('touchend', []);
      const drawn = performance.now() - start;
      if (window.zoqdox.draws() === draws) return null;
      return new Promise((resolve) => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve({ drawn, frame: performance.now() - start });
        channel.port2.postMessage(0);
      }));
    }, x, y, hold(i));
    if (t === null) throw new Error('a tap made by the page drew nothing');
    return t;
  });
}

async function idleMainThread(reader) {
  const session = await reader.page.createCDPSession();
  await session.send('Performance.enable');
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  await reader.idle();
  const draws = await reader.page.evaluate(() => window.zoqdox.draws());
  const start = await task();
  await new Promise((r) => setTimeout(r, 5000));
  const ms = (await task() - start) * 1000;
  const drawnMeanwhile = (await reader.page.evaluate(() => window.zoqdox.draws())) - draws;
  return { ms, drawnMeanwhile, blinking: await reader.page.evaluate(() => window.zoqdox.blinking()) };
}

function siteSizes() {
  let plain = 0;
  let gzip = 0;
  let brotliTotal = 0;
  const files = fs.readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name)).map((name) => {
    const bytes = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    const brotli = fs.existsSync(path.join(site, `${name}.br`)) ? fs.statSync(path.join(site, `${name}.br`)).size : NaN;
    brotliTotal += brotli;
    plain += bytes.length;
    gzip += packed;
    return `${name} ${bytes.length} B (gzip ${packed} B, br ${brotli} B)`;
  });
  return { plain, gzip, brotli: brotliTotal, files };
}

// The low-end phone: DevTools' throttling of the CPU and the network, and
// no cache.
const kSlowPhone = { cpu: 4, latency: 150, bytesPerSecond: 1.6e6 / 8 };
async function slowPhone(page) {
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: kSlowPhone.cpu });
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Network.emulateNetworkConditions', { offline: false, latency: kSlowPhone.latency,
    downloadThroughput: kSlowPhone.bytesPerSecond, uploadThroughput: kSlowPhone.bytesPerSecond });
}

// The manual as a plain page (the export's text in a <pre>), gzipped beside it.
function prePage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zoqdox-pre-'));
  const text = fs.readFileSync(path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../ASCII.DOX'), 'latin1')
    .replace(/&/g, '&amp;').replace(/</g, '&lt;');
  const html = `<!doctype html><html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1"><title>Manual</title></head>
<body><pre>${text}</pre></body></html>`;
  fs.writeFileSync(path.join(dir, 'index.html'), html);
  fs.writeFileSync(path.join(dir, 'index.html.gz'), zlib.gzipSync(html, { level: 9 }));
  return dir;
}

async function slowLoads() {
  const encoded = await serveSite(site, { encoded: true });
  const preDir = prePage();
  const pre = await serveSite(preDir, { encoded: true });
  const menu = [];
  const captured = [];
  const preLoad = [];
  const prePaint = [];
  const down = [];
  try {
    for (let i = 0; i < runs; i++) {
      const page = await browser.newPage();
      await page.emulate(KnownDevices['Pixel 5']);
      await slowPhone(page);
      await page.goto(pre.url, { waitUntil: 'load' });
      // The first contentful paint may be reported after the load.
      const t = await page.evaluate(async () => ({ load: performance.getEntriesByType('navigation')[0].loadEventStart,
        paint: await new Promise((resolve) => {
          new PerformanceObserver((list) => {
            const paint = list.getEntriesByName('first-contentful-paint')[0];
            if (paint) resolve(paint.startTime);
          }).observe({ type: 'paint', buffered: true });
          setTimeout(() => resolve(NaN), 2000);
        }) }));
      preLoad.push(t.load);
      prePaint.push(t.paint);
      await page.close();
      const reader = new Reader(browser, encoded.url);
      await reader.open({ before: async (p) => { await menuAt(p); await slowPhone(p); }, device: KnownDevices['Pixel 5'] });
      await reader.page.waitForFunction(() => window.zoqdoxBenchMenuAt !== undefined, { timeout: 30000 });
      menu.push(await reader.page.evaluate(() => window.zoqdoxBenchMenuAt - performance.timeOrigin));
      captured.push(await reader.page.evaluate(() => (window.zoqdoxBenchCaptureAt === undefined ? NaN
        : window.zoqdoxBenchCaptureAt)));
      if (i < 5) {
        await reader.press('Enter');
        down.push(...(await keyTimes(reader, 'Down', null, kQuiet)).frame);
      }
      await reader.close();
    }
  } finally {
    await encoded.close();
    await pre.close();
    fs.rmSync(preDir, { recursive: true, force: true });
  }
  return { menu, captured, preLoad, prePaint, down };
}

// One load on the low-end phone: each request's start, first byte and end
// with its bytes on the wire, the .wasm's compile (its call to its end), the
// module's start and the menu drawn, in ms from navigation start.
async function waterfall() {
  const encoded = await serveSite(site, { encoded: true });
  try {
    const reader = new Reader(browser, encoded.url);
    await reader.open({ device: KnownDevices['Pixel 5'], before: async (p) => {
      await menuAt(p);
      await p.evaluateOnNewDocument(() => {
        window.zoqdoxBenchMarks = [];
        const mark = (what) => window.zoqdoxBenchMarks.push([what, performance.now()]);
        for (const name of ['compileStreaming', 'compile', 'instantiate']) {
          const original = WebAssembly[name];
          WebAssembly[name] = function (...args) {
            mark(`${name} called`);
            return original.apply(this, args).then((r) => { mark(`${name} done`); return r; });
          };
        }
        addEventListener('DOMContentLoaded', () => mark('DOMContentLoaded'));
        new PerformanceObserver((l) => l.getEntries().forEach((e) => mark(e.name))).observe({ type: 'paint', buffered: true });
      });
      await slowPhone(p);
    } });
    await reader.page.waitForFunction(() => window.zoqdoxBenchMenuAt !== undefined, { timeout: 30000 });
    const t = await reader.page.evaluate(() => ({
      requests: performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))
        .map((e) => [e.name.replace(/.*\//, '') || 'index.html', e.startTime, e.responseStart, e.responseEnd,
          e.transferSize]),
      marks: window.zoqdoxBenchMarks.concat([['menu live', window.zoqdoxBenchMenuAt - performance.timeOrigin]],
        window.zoqdoxBenchCaptureAt === undefined ? [] : [['capture painted', window.zoqdoxBenchCaptureAt]]),
    }));
    t.requests.sort((a, b) => a[1] - b[1]);
    for (const [name, start, first, end, bytes] of t.requests) {
      console.log(`${name.padEnd(24)} start ${start.toFixed(0).padStart(5)}  first byte ${first.toFixed(0).padStart(5)}` +
        `  end ${end.toFixed(0).padStart(5)}  ${bytes} B`);
    }
    for (const [what, at] of t.marks.sort((a, b) => a[1] - b[1])) console.log(`${what.padEnd(24)} ${at.toFixed(0).padStart(5)}`);
    await reader.close();
  } finally {
    await encoded.close();
  }
}

function slowRows(slow) {
  return [
    ['low-end phone: menu shown (capture painted)', describe(slow.captured)],
    ['low-end phone: menu live (reader waits for a key)', describe(slow.menu)],
    ['low-end phone: <pre> page painted', describe(slow.prePaint)],
    ['low-end phone: <pre> page loaded', describe(slow.preLoad)],
    ['low-end phone: Down alone: to frame', describe(slow.down)],
  ];
}

// The menu is whole when the reader first waits for a key.
const menuAt = async (page) => page.evaluateOnNewDocument(() => {
  const wait = setInterval(() => {
    if (!window.zoqdox || window.zoqdox.page0() === null) return;
    clearInterval(wait);
    window.zoqdox.idle().then(() => { window.zoqdoxBenchMenuAt = performance.now() + performance.timeOrigin; });
  }, 1);
  // The capture of the menu in the page painted (its element timing).
  new PerformanceObserver((list) => {
    const shown = list.getEntries().find((e) => e.identifier === 'zoqdox-capture');
    if (shown && window.zoqdoxBenchCaptureAt === undefined) window.zoqdoxBenchCaptureAt = shown.renderTime || shown.loadTime;
  }).observe({ type: 'element', buffered: true });
});

const server = await serveSite(site);
const browser = await launchBrowser();
try {
  if (options.waterfall) {
    await waterfall();
  } else if (options.slow) {
    for (const [what, figure] of slowRows(await slowLoads())) console.log(`${what.padEnd(52)} ${figure}`);
  } else {
    await everything();
  }
} finally {
  await browser.close();
  await server.close();
}

async function everything() {
  const load = [];
  for (let i = 0; i < runs; i++) {
    const reader = new Reader(browser, server.url);
    await reader.open({ before: menuAt });
    await reader.started();
    await reader.page.waitForFunction(() => window.zoqdoxBenchMenuAt !== undefined);
    load.push(await reader.page.evaluate(() => window.zoqdoxBenchMenuAt - performance.timeOrigin));
    await reader.close();
  }
  server.transferred.bytes = 0;
  const reader = new Reader(browser, server.url);
  await reader.open();
  await reader.started();
  const transferred = server.transferred.bytes;
  await reader.press('Enter');
  const down = await keyTimes(reader, 'Down');
  const pgdn = await keyTimes(reader, 'PgDn');
  const end = await keyTimes(reader, 'End', () => reader.press('Home'));
  await reader.press('Home');
  const single = await keyTimes(reader, 'Down', null, kQuiet);
  const singleEnd = await keyTimes(reader, 'End', () => reader.press('Home'), kQuiet);
  await reader.press('Home');
  const idle = await idleMainThread(reader);
  await reader.close();
  const phone = new Reader(browser, server.url);
  await phone.open({ device: KnownDevices['iPhone 13'] });
  await phone.page.waitForFunction(() => window.zoqdox && window.zoqdox.page0() !== null, { timeout: 20000 });
  await phone.idle();
  const choice = async () => {
    const box = await phone.canvasBox();
    const row = (await phone.textRows()).findIndex((r) => r.includes('Use our own viewer'));
    return [box.x + box.width / 2, box.y + (row + 0.5) * box.height / 25];
  };
  const opened = await tapTimes(phone, choice, () => phone.press('Esc'));
  const openedByPage = await pageTapTimes(phone, choice, () => phone.press('Esc'));
  await phone.press('Enter');
  const downKey = async () => phone.page.evaluate(() => {
    const r = Array.from(document.querySelectorAll('#zoqdox-keys button')).find((b) => b.textContent === 'Down')
      .getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  });
  const taps = await tapTimes(phone, downKey, () => phone.press('Home'));
  const tapsByPage = await pageTapTimes(phone, downKey, () => phone.press('Home'));
  await phone.close();
  const sizes = siteSizes();
  const slow = await slowLoads();

  const rows = [
    ['load to first full menu', describe(load)],
    ['Down: key to canvas drawn', describe(down.drawn)],
    ['Down: key to frame', describe(down.frame)],
    ['PgDn: key to canvas drawn', describe(pgdn.drawn)],
    ['PgDn: key to frame', describe(pgdn.frame)],
    ['End: key to canvas drawn', describe(end.drawn)],
    ['End: key to frame', describe(end.frame)],
    [`Down alone (${kQuiet} ms quiet): to frame`, describe(single.frame)],
    [`End alone (${kQuiet} ms quiet): to frame`, describe(singleEnd.frame)],
    ['iPhone 13: tap on-screen Down: to page', describe(taps.handed)],
    ['iPhone 13: tap on-screen Down: drawn', describe(taps.drawn)],
    ['iPhone 13: tap on-screen Down: frame', describe(taps.frame)],
    ['  the same tap made by the page: drawn', describe(tapsByPage.drawn)],
    ['  the same tap made by the page: frame', describe(tapsByPage.frame)],
    ['iPhone 13: tap opening viewer: frame', describe(opened.frame)],
    ['  the same tap made by the page: frame', describe(openedByPage.frame)],
    ['site, transferred by one load', `${transferred} B`],
    ['site, uncompressed / gzip -9 / .br', `${sizes.plain} B / ${sizes.gzip} B / ${sizes.brotli} B (${sizes.files.join(', ')})`],
    ...slowRows(slow),
    ['main thread in 5 s idle (viewer)', `${idle.ms.toFixed(2)} ms, ${idle.drawnMeanwhile} draws, blink timer ${idle.blinking ? 'on' : 'off'}`],
  ];
  for (const [what, figure] of rows) console.log(`${what.padEnd(40)} ${figure}`);
}
