// The site served on 127.0.0.1 by the test itself, from its folder, under
// the strict Content-Security-Policy the README gives for hosting it, with
// the hashes of the page's inline style and script (computed here, from the
// page, not taken from it); `hashes: false` sends the policy without them,
// as a server set up before they were, which blocks those parts. Names
// in `missing` answer 404, as a site uploaded without them would; `wasmType`
// is the type the .wasm is served as; `prefix` puts the site in a sub-path;
// `replaced` maps a name to the bytes served instead of its file's;
// `encoded` serves a file's precompressed copy (NAME.br, NAME.gz) to a
// browser that accepts it, as a server set up by the README does; `held`
// maps a name to the milliseconds its answer is held back. Each request's
// arrival is kept (transferred.arrivals: name, time).
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; img-src 'self' data:";
// kPolicy with a 'sha256-...' source for each inline <style> and <script> of page.
export function policyWithHashes(page) {
  const sources = (name) => Array.from(page.matchAll(new RegExp(`<${name}>([^]*?)</${name}>`, 'g')),
    (m) => ` 'sha256-${crypto.createHash('sha256').update(m[1], 'utf8').digest('base64')}'`).join('');
  return kPolicy.replace("script-src 'self' 'wasm-unsafe-eval'", `$&${sources('script')}`)
    .replace("style-src 'self'", `$&${sources('style')}`);
}

const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm' };

export async function serveSite(root, { missing = [], wasmType = kTypes['.wasm'], prefix = '/', replaced = {},
  encoded = false, held = {}, hashes = true } = {}) {
  const page = path.join(root, 'index.html');
  const policy = hashes && fs.existsSync(page) ? policyWithHashes(fs.readFileSync(page, 'utf8')) : kPolicy;
  const transferred = { bytes: 0, files: [], arrivals: [] };
  const server = http.createServer((request, response) => {
    const pathname = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = pathname.startsWith(prefix) ? pathname.slice(prefix.length) || 'index.html' : null;
    const file = name === null ? '' : path.join(root, name);
    transferred.arrivals.push({ name, time: performance.now() });
    if (name === null || missing.includes(name) || !file.startsWith(root) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const accepts = String(request.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    const encoding = !encoded || replaced[name] ? null
      : ['br', 'gzip'].find((e) => accepts.includes(e) && fs.existsSync(`${file}.${e === 'br' ? 'br' : 'gz'}`));
    const body = replaced[name] || fs.readFileSync(encoding ? `${file}.${encoding === 'br' ? 'br' : 'gz'}` : file);
    transferred.bytes += body.length;
    transferred.files.push(name);
    const extension = path.extname(file);
    response.writeHead(200, {
      'Content-Type': extension === '.wasm' ? wasmType : kTypes[extension] || 'application/octet-stream',
      'Content-Security-Policy': policy, 'Cache-Control': 'no-store',
      ...(encoding ? { 'Content-Encoding': encoding, Vary: 'Accept-Encoding' } : {}),
    });
    if (held[name]) setTimeout(() => response.end(body), held[name]);
    else response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}${prefix}`,
    transferred,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
