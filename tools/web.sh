#!/usr/bin/env bash
# The browser build (docs/platforms.md).
#   bash tools/web.sh build   the libraries (once; kept in the user's cache folder) and the app,
#                             into build-web/ (the site in build-web/site)
#   bash tools/web.sh serve [PORT]   serves build-web/site on localhost and prints the address
#   bash tools/web.sh libs    only the libraries; prints their folder
#   bash tools/web.sh test    builds, then tests it against the native build (build/, which
#                             must be there) and in headless Chromium (tests/web/)
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

web_env() {
  for tool in emcc node; do
    command -v "$tool" >/dev/null || { echo "web: $tool is missing (bash tools/setup.sh installs it)" >&2; exit 1; }
  done
  WEB_ROOT=${XDG_CACHE_HOME:-$HOME/.cache}/tarimbo-shapes/web
  # The packaged compiler's cache is read-only: ours lives beside the libraries.
  local ver; ver=$(env -u EM_CONFIG emcc --version 2>/dev/null | sed -n '1s/.*) \([0-9][0-9.]*\).*/\1/p')
  local em="$WEB_ROOT/emscripten-$ver"
  mkdir -p "$em/cache"
  if [ ! -s "$em/config" ]; then
    sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten > "$em/config.new"
    printf "\nCACHE = '%s'\n" "$em/cache" >> "$em/config.new"
    mv "$em/config.new" "$em/config"
  fi
  export EM_CONFIG="$em/config"
  # Debian's JavaScript libraries (the compiler's acorn) live here.
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  # shellcheck source=../web/libs.sh
  source "$here/web/libs.sh"
}

web_libs() {
  local key; key=$(web_libs_key)
  WEB_PREFIX="$WEB_ROOT/libs-$key"
  WEB_WORK="$WEB_ROOT/work-$key"
  WEB_SRC="$WEB_WORK/src"
  if [ -e "$WEB_PREFIX/.complete" ]; then return 0; fi
  echo "web: building the libraries into $WEB_PREFIX (once)"
  local t0=$SECONDS
  rm -rf "$WEB_PREFIX"
  web_build_libs
  touch "$WEB_PREFIX/.complete"
  echo "web: libraries built in $((SECONDS - t0)) s"
}

web_app() {
  local jobs=${WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
  emcmake cmake -S web -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DWEB_PREFIX="$WEB_PREFIX" >/dev/null
  cmake --build build-web -j "$jobs"
}

case "${1:-}" in
  build) web_env; web_libs; web_app; echo "web: the site is in $here/build-web/site" ;;
  libs) web_env; web_libs; echo "$WEB_PREFIX" ;;
  serve) exec node web/serve.mjs build-web/site "${2:-8044}" ;;
  test)
    web_env; web_libs; web_app
    [ -x build/tarimbo-shapes ] || { echo "web: the native build (build/) is missing: bash tools/test.sh builds it" >&2; exit 1; }
    [ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    node --test tests/web/same_as_native.test.mjs tests/web/browser.test.mjs tests/web/app.test.mjs tests/web/services.test.mjs
    ;;
  *) echo "usage: bash tools/web.sh build|serve [PORT]|libs|test" >&2; exit 2 ;;
esac
