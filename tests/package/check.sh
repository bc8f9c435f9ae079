#!/usr/bin/env bash
# What a distribution's reviewer checks on the Debian package, run by the test command:
# lintian, the desktop entry and the AppStream metadata, the file's name and contents, a
# second build of the same commit in another folder (without the tests, so without
# GoogleTest) that must give the same bytes, a build without libcurl, the window's class
# under Xvfb, and, as root, installing the package, running it from / and removing it.
# Checks whose tool is not installed say so and are skipped.
#   tests/package/check.sh BUILD_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
scratch=$(mktemp -d)
installed_here=0
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ "$installed_here" = 1 ] && dpkg -r tarimbo-shapes >/dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }
skip() { echo "package check: skipped: $*"; }

package() {  # BUILD_DIR OUT: packs, prints the package's path
  (cd "$1" && cpack -G DEB -B "$2" >"$2.log" 2>&1) || { cat "$2.log" >&2; fail "cpack failed in $1"; }
  ls "$2"/*.deb
}

deb=$(package "$build" "$scratch/out")
version=$(sed -n 's/^project(tarimbo_shapes VERSION \([^ )]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$(basename "$deb")" = "tarimbo-shapes_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the package is named $(basename "$deb")"

# The contents: screenshots, no empty folder, no path of this machine in the program.
dpkg-deb -x "$deb" "$scratch/root"
ls "$scratch"/root/usr/share/tarimbo-shapes/screenshots/*.png >/dev/null || fail "no screenshots in the package"
empty=$(find "$scratch/root" -type d -empty)
[ -z "$empty" ] || fail "empty folders in the package: $empty"
if grep -qaF "$source_dir" "$scratch/root/usr/bin/tarimbo-shapes" || grep -qaF "$build" "$scratch/root/usr/bin/tarimbo-shapes"; then
  fail "the program holds a path of the machine it was built on"
fi

if command -v lintian >/dev/null; then
  # Every tag a reviewer sees (errors, warnings, pedantic ones) fails the check.
  lint=0
  out=$(lintian --pedantic --fail-on error,warning,pedantic "$deb" 2>&1) || lint=$?
  grep -v "running with root privileges" <<<"$out" || true
  [ "$lint" = 0 ] || fail "lintian found the tags above"
else
  skip "lintian is not installed"
fi
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$scratch"/root/usr/share/applications/*.desktop)
  if grep -E "error:|warning:" <<<"$out"; then fail "the desktop entry is not valid"; fi
else
  skip "desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$scratch"/root/usr/share/metainfo/*.metainfo.xml >/dev/null ||
    { appstreamcli validate --pedantic --no-net "$scratch"/root/usr/share/metainfo/*.metainfo.xml; fail "the metadata is not valid"; }
else
  skip "appstreamcli is not installed"
fi

# The manual page names every option --help lists, and no other.
help_options=$("$build/tarimbo-shapes" --help | grep -oE -- '--[a-z-]+' | sort -u)
man_options=$(gzip -dc "$scratch/root/usr/share/man/man6/tarimbo-shapes.6.gz" | grep -oE -- '\\-\\-[a-z\\-]+' |
              sed 's/\\//g' | sort -u)
[ "$help_options" = "$man_options" ] ||
  fail "the manual page and --help differ: $(diff <(echo "$help_options") <(echo "$man_options") | grep '^[<>]' | tr '\n' ' ')"

# The same commit built again in another folder, without the tests: the same bytes.
cmake -S "$source_dir" -B "$scratch/rebuild" -G Ninja -DCMAKE_BUILD_TYPE="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON --no-warn-unused-cli >/dev/null
cmake --build "$scratch/rebuild" -j "$jobs" --target tarimbo-shapes >/dev/null
again=$(package "$scratch/rebuild" "$scratch/out-again")
cmp "$deb" "$again" >/dev/null || fail "a second build of the same commit made a different package"

# Without libcurl the statistics are not built in, and the app runs as before.
cmake -S "$source_dir" -B "$scratch/rebuild" -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON >/dev/null
cmake --build "$scratch/rebuild" -j "$jobs" --target tarimbo-shapes >/dev/null
if ldd "$scratch/rebuild/tarimbo-shapes" | grep -q libcurl; then fail "the build without libcurl still links it"; fi
(cd "$scratch" && "$scratch/rebuild/tarimbo-shapes" --headless --data-dir "$scratch/nocurl" --shots "$scratch/nocurl" \
  --script "$source_dir/packaging/linux/tour.script") || fail "the build without libcurl does not run"

# The window's class is the desktop entry's StartupWMClass, so launchers tie the two.
if command -v Xvfb >/dev/null && command -v xprop >/dev/null; then
  # Xvfb picks a free display itself and says which.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
  [ -s "$scratch/display" ] || fail "Xvfb did not start"
  display=:$(head -1 "$scratch/display")
  printf 'wait 4000\n' >"$scratch/wait.script"
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$build/tarimbo-shapes" --data-dir "$scratch/window" \
    --script "$scratch/wait.script" >/dev/null 2>&1 &
  app=$!
  class=
  for _ in $(seq 40); do
    class=$(DISPLAY=$display xprop -name "Tarimbo Shapes" WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS([A-Z_]*) = //p' || true)
    [ -n "$class" ] && break
    sleep 0.25
  done
  wait "$app" || true
  wanted=$(sed -n 's/^StartupWMClass=//p' "$source_dir"/packaging/linux/*.desktop)
  [ -n "$wanted" ] || fail "the desktop entry names no StartupWMClass"
  [ "$class" = "\"$wanted\", \"$wanted\"" ] || fail "the window's class is [$class], the desktop entry's $wanted"
else
  skip "the window's class (needs Xvfb and xprop)"
fi

# Installed for real: it runs from / with its own assets, and removing it leaves nothing.
if [ "$(id -u)" != 0 ]; then
  skip "installing the package (needs root)"
elif dpkg -s tarimbo-shapes >/dev/null 2>&1; then
  skip "installing the package (one is installed on this machine already; left alone)"
else
  installed_here=1  # from here on, whatever happens, the package goes again
  dpkg -i "$deb" >/dev/null || fail "the package does not install"
  (cd / && tarimbo-shapes --version | grep -q "Tarimbo Shapes") || fail "the installed program does not start"
  (cd / && tarimbo-shapes --headless --local-time 10:00:00 --data-dir "$scratch/data" --shots "$scratch/shots" \
    --trace "$scratch/trace.jsonl" --script "$source_dir/packaging/linux/tour.script") || fail "the installed app failed"
  if grep '"ev":"warn"' "$scratch/trace.jsonl"; then fail "the installed app warned"; fi
  dpkg -r tarimbo-shapes >/dev/null || fail "the package does not remove"
  installed_here=0
  left=$(ls -d /usr/bin/tarimbo-shapes /usr/share/tarimbo-shapes /usr/share/doc/tarimbo-shapes 2>/dev/null || true)
  [ -z "$left" ] || fail "removing the package left $left"
fi
echo "package check ok: $(basename "$deb")"
