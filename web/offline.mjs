// Writes the site's service worker: the worker's code (web/service_worker.js) after the
// list of every file of this build with its SHA-256, and a version made of them all. A
// new build is a new worker (its bytes differ), which caches the new version whole.
//   node web/offline.mjs SERVICE_WORKER_JS SITE_DIR
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const [code, site] = process.argv.slice(2);
if (!code || !site) {
  console.error('usage: node offline.mjs SERVICE_WORKER_JS SITE_DIR');
  process.exit(2);
}
const out = 'sw.js';
const files = [];
(function walk(dir) {
  for (const e of fs.readdirSync(path.join(site, dir), { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
    const rel = dir ? `${dir}/${e.name}` : e.name;
    if (e.isDirectory()) walk(rel);
    else if (e.isFile() && rel !== out) {
      const body = fs.readFileSync(path.join(site, rel));
      files.push({ path: rel, size: body.length, sha256: crypto.createHash('sha256').update(body).digest('hex') });
    }
  }
})('');
const version = crypto.createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
const bytes = files.reduce((n, f) => n + f.size, 0);
fs.writeFileSync(path.join(site, out), `self.BUILD = ${JSON.stringify({ version, files })};\n` + fs.readFileSync(code, 'utf8'));
console.log(`offline: version ${version}, ${files.length} files, ${bytes} bytes`);
