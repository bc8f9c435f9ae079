// Copies the assets beside the page and lists them in two groups: what the first menu
// needs, fetched before the program starts, and the rest (the pages' pictures and voices,
// the games), fetched right after the first frame.
//   node web/pack_assets.mjs ASSETS_DIR OUT_DIR
import fs from 'node:fs';
import path from 'node:path';

const [src, out] = process.argv.slice(2);
if (!src || !out) {
  console.error('usage: node pack_assets.mjs ASSETS_DIR OUT_DIR');
  process.exit(2);
}

// Later scenes' files, by their path under the assets folder.
const later = [
  /^img\/page\d/, /^img\/games\//, /^media\/games\//, /-images\//,
  /^media\/(?!themeSong\.ogg$).*\.ogg$/,
];

const files = [];
(function walk(dir) {
  for (const e of fs.readdirSync(path.join(src, dir), { withFileTypes: true }).sort((a, b) => a.name < b.name ? -1 : 1)) {
    const rel = dir ? `${dir}/${e.name}` : e.name;
    if (e.isDirectory()) walk(rel);
    else if (e.isFile()) files.push({ path: rel, size: fs.statSync(path.join(src, rel)).size });
  }
})('');

fs.rmSync(out, { recursive: true, force: true });
fs.cpSync(src, out, { recursive: true });
const first = files.filter((f) => !later.some((re) => re.test(f.path)));
const rest = files.filter((f) => later.some((re) => re.test(f.path)));
const bytes = (list) => list.reduce((n, f) => n + f.size, 0);
fs.writeFileSync(path.join(out, '..', 'assets.json'), JSON.stringify({ first, rest }));
console.log(`assets: ${first.length} files (${bytes(first)} bytes) before the menu, ` +
            `${rest.length} (${bytes(rest)} bytes) after`);
