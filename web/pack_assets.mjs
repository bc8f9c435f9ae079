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

// What the first menu opens, by path under the assets folder (the main menu's pictures,
// its cook, its song, the app's data); tests/web/same_as_native.test.mjs checks that the
// menu comes up from these alone. Everything else is later scenes'.
const firstRules = [/^data\//, /^img\/[^/]+$/, /^img\/title\//, /^dumpo-p3[.-]/, /^media\/themeSong\.ogg$/];
// Of the later files, the first page's come first: it is where a child goes first.
const soonRules = [/^fonts\//, /page1|p1[.-]|-p1-/];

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
const matches = (rules) => (f) => rules.some((re) => re.test(f.path));
const first = files.filter(matches(firstRules));
const later = files.filter((f) => !matches(firstRules)(f));
const rest = [...later.filter(matches(soonRules)), ...later.filter((f) => !matches(soonRules)(f))];
const bytes = (list) => list.reduce((n, f) => n + f.size, 0);
fs.writeFileSync(path.join(out, '..', 'assets.json'), JSON.stringify({ first, rest }));
console.log(`assets: ${first.length} files (${bytes(first)} bytes) before the menu, ` +
            `${rest.length} (${bytes(rest)} bytes) after`);
