#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and plays a short
# tour with the binary found there: it must find its own installed assets, and
# every file a desktop needs must be in place.
set -euo pipefail
build=$1
tour=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --build "$build" --target screenshots >/dev/null
(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root=$scratch/root/usr
# The package's links into what it depends on (the system's Noto Sans Bengali) lead into the
# scratch root; there they get this system's files, as they will once installed.
while IFS= read -r link; do
  [ -e "$link" ] && continue
  inside=${link#"$scratch/root"}
  target=$(realpath -m "$(dirname "$inside")/$(readlink "$link")")
  [ -e "$target" ] || { echo "the package links to $target, which is not here"; exit 1; }
  mkdir -p "$scratch/root$(dirname "$target")"
  ln -s "$target" "$scratch/root$target"
done < <(find "$scratch/root" -type l)

for f in bin/tarimbo-shapes share/applications/com.tarimbo.shapes.desktop \
         share/metainfo/com.tarimbo.shapes.metainfo.xml \
         share/icons/hicolor/48x48/apps/com.tarimbo.shapes.png \
         share/icons/hicolor/256x256/apps/com.tarimbo.shapes.png \
         share/icons/hicolor/scalable/apps/com.tarimbo.shapes.svg \
         share/tarimbo-shapes/assets/data/content.json \
         share/tarimbo-shapes/screenshots/main-menu.png; do
  [ -e "$root/$f" ] || { echo "missing from the package: $f"; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || { echo "the package names no SDL2 dependency"; exit 1; }

# The installed binary, run from outside the source tree, with its own assets.
cd "$scratch"
"$root/bin/tarimbo-shapes" --version | grep -q "Tarimbo Shapes"
"$root/bin/tarimbo-shapes" --headless --local-time 10:00:00 --data-dir "$scratch/data" \
  --shots "$scratch/shots" --trace "$scratch/trace.jsonl" --script "$tour"
for scene in mainMenu firstPage1 gameMenu; do
  grep -q "\"name\":\"$scene\",\"phase\":\"show-did\"" "$scratch/trace.jsonl" ||
    { echo "the tour never showed $scene"; exit 1; }
done
if grep -q '"ev":"warn"' "$scratch/trace.jsonl"; then
  echo "the installed app warned:"; grep '"ev":"warn"' "$scratch/trace.jsonl"; exit 1
fi
ls "$scratch"/shots/*.png >/dev/null
echo "package ok: $(basename "$deb")"
