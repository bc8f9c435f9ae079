// Serves the built site on localhost, with the headers a threaded page needs (a
// cross-origin isolated page: docs/platforms.md) and gzip where the browser takes it.
//   node web/serve.mjs SITE_DIR [PORT]   (PORT 0: any free port; the address is printed)
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [root, portArg] = process.argv.slice(2);
if (!root || !fs.existsSync(path.join(root, 'index.html'))) {
  console.error(`serve: no site in ${root || '(none given)'}: run bash tools/web.sh build first`);
  process.exit(2);
}
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png',
  '.ogg': 'audio/ogg', '.ttf': 'font/ttf', '.txt': 'text/plain; charset=utf-8', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.ttf', '.txt', '.svg', '.webmanifest']);
const gzipped = new Map();

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  let rel = decodeURIComponent(url.pathname);
  if (rel.endsWith('/')) rel += 'index.html';
  // Normalised from the root down, so no .. climbs out of the site.
  const file = path.join(path.resolve(root), path.posix.normalize('/' + rel));
  fs.readFile(file, (err, body) => {
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'Cache-Control': 'no-cache',
    };
    if (err) {
      res.writeHead(404, headers).end('not found');
      return;
    }
    const ext = path.extname(file);
    headers['Content-Type'] = types[ext] || 'application/octet-stream';
    if (compressible.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      // Kept while the file stays the same: a site rebuilt under a running server is served new.
      const kept = gzipped.get(file);
      if (!kept || !kept.body.equals(body)) gzipped.set(file, { body, gz: zlib.gzipSync(body, { level: 9 }) });
      body = gzipped.get(file).gz;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  });
});
server.listen(Number(portArg ?? 8044), '127.0.0.1', () => {
  console.log(`http://localhost:${server.address().port}/`);
});
