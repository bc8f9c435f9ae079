#!/usr/bin/env bash
# Builds the libraries the app links with Emscripten, from Debian's source packages of the
# versions the desktop build links, into a cache folder keyed by those versions, the compiler
# and the flags. Sourced by tools/web.sh, which sets up the compiler's own config first.
#   web_libs_prefix   prints the cached prefix (building it when missing)
set -euo pipefail

# Source package, and the -dev package whose installed version picks the source's version.
WEB_LIB_PACKAGES=(
  zlib:zlib1g-dev libpng1.6:libpng-dev freetype:libfreetype-dev harfbuzz:libharfbuzz-dev
  libogg:libogg-dev libvorbis:libvorbis-dev libsndfile:libsndfile1-dev
  libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev libsdl2-ttf:libsdl2-ttf-dev
  libsdl2-mixer:libsdl2-mixer-dev
)
# Every object of a threaded wasm program needs the atomics feature, so the libraries too.
WEB_LIB_CFLAGS="-O2 -pthread"
WEB_LIB_JOBS=${WEB_LIB_JOBS:-2}  # per library; three build at once

web_lib_versions() {
  local entry
  for entry in "${WEB_LIB_PACKAGES[@]}"; do
    local src=${entry%%:*} dev=${entry#*:}
    local v
    v=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null) || true
    [ -n "$v" ] || { echo "web: $dev is not installed (bash tools/setup.sh installs it)" >&2; return 1; }
    echo "$src=$v"
  done
}

web_libs_key() {
  {
    web_lib_versions
    emcc --version | head -1
    echo "$WEB_LIB_CFLAGS"
    sed -n '/^# recipes/,$p' "${BASH_SOURCE[0]}"
  } | sha256sum | cut -c1-16
}

# A deb-src list of our own beside lists of our own: the system's package lists stay untouched.
web_apt() {
  local dir=$1; shift
  local opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/sources.list.d"
              -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -qq)
  [ "$(id -u)" -eq 0 ] && opts+=(-o "APT::Sandbox::User=root")
  apt-get "${opts[@]}" "$@"
}

web_fetch_sources() {
  local dir=$1 srcdir=$2
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/cache/archives/partial" "$srcdir"
  rm -f "$dir/sources.list.d/"*
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$dir/sources.list.d/src$((n++)).sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" > "$dir/sources.list.d/src$((n++)).list"
  done
  web_apt "$dir" update
  local pv
  for pv in $(web_lib_versions); do
    local name=${pv%%=*}
    ls -d "$srcdir/$name"-*/ >/dev/null 2>&1 && continue
    # The archive keeps only the newest Debian revision of an upstream version; a security
    # update may have replaced the installed one. Its newest revision of the same upstream
    # version then stands in.
    if ! (cd "$srcdir" && web_apt "$dir" source "$pv" >/dev/null 2>&1); then
      local upstream=${pv#*=}; upstream=${upstream#*:}; upstream=${upstream%-*}
      echo "web: $pv is gone from the archive; taking its newest revision of $upstream"
      (cd "$srcdir" && web_apt "$dir" source "$name" >/dev/null)
      ls -d "$srcdir/$name-$upstream"*/ >/dev/null 2>&1 ||
        { echo "web: the archive's $name is not version $upstream" >&2; return 1; }
    fi
  done
}

# The one unpacked source folder of a package (apt-get source names it NAME-UPSTREAMVERSION).
web_src() { ls -d "$WEB_SRC/$1"-*/ | head -1; }

web_cmake() {
  local name=$1 src=$2; shift 2
  local b="$WEB_WORK/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$WEB_PREFIX" \
    -DCMAKE_C_FLAGS="$WEB_LIB_CFLAGS" -DCMAKE_CXX_FLAGS="$WEB_LIB_CFLAGS" \
    -DCMAKE_PREFIX_PATH="$WEB_PREFIX" -DCMAKE_FIND_ROOT_PATH="$WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$b" -j "$WEB_LIB_JOBS"
  cmake --install "$b"
}

# recipes (their text is part of the cache key)
lib_zlib() {
  local s; s=$(web_src zlib)
  # Its CMake build wants a Windows resource file the Debian tarball leaves out.
  (cd "$s" && emconfigure ./configure --static --prefix="$WEB_PREFIX" && CFLAGS="$WEB_LIB_CFLAGS" emmake make -j "$WEB_LIB_JOBS" install CFLAGS="$WEB_LIB_CFLAGS")
}
lib_png() {
  web_cmake png "$(web_src libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}
lib_freetype() {
  web_cmake freetype "$(web_src freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}
lib_harfbuzz() {
  web_cmake harfbuzz "$(web_src harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_HAVE_ICU=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DFREETYPE_LIBRARY="$WEB_PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$WEB_PREFIX/include/freetype2"
}
lib_ogg() {
  # Its type-size checks answer nonsense under emcc; wasm32's sizes are fixed.
  local sizes=() t
  for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 UINT64:8 U_INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
    sizes+=("-D${t%%:*}_SIZE=${t#*:}" "-DHAVE_${t%%:*}_SIZE=TRUE")
  done
  web_cmake ogg "$(web_src libogg)" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"
}
lib_vorbis() {
  web_cmake vorbis "$(web_src libvorbis)" -DOGG_INCLUDE_DIR="$WEB_PREFIX/include" -DOGG_LIBRARY="$WEB_PREFIX/lib/libogg.a"
}
lib_sndfile() {
  web_cmake sndfile "$(web_src libsndfile)" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DBUILD_REGTEST=OFF
}
lib_sdl2() {
  # SDL's own threads stay off: its audio callback then runs on the page's thread.
  web_cmake sdl2 "$(web_src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
lib_sdl2_image() {
  web_cmake sdl2_image "$(web_src libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DPNG_LIBRARY="$WEB_PREFIX/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$WEB_PREFIX/include" \
    -DZLIB_LIBRARY="$WEB_PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$WEB_PREFIX/include"
}
lib_sdl2_ttf() {
  web_cmake sdl2_ttf "$(web_src libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DFREETYPE_LIBRARY="$WEB_PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$WEB_PREFIX/include/freetype2" \
    -Dharfbuzz_INCLUDE_DIR="$WEB_PREFIX/include/harfbuzz" -Dharfbuzz_LIBRARY="$WEB_PREFIX/lib/libharfbuzz.a"
}
lib_sdl2_mixer() {
  web_cmake sdl2_mixer "$(web_src libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF \
    -DVorbis_vorbisfile_INCLUDE_PATH="$WEB_PREFIX/include" -DVorbis_vorbisfile_LIBRARY="$WEB_PREFIX/lib/libvorbisfile.a"
}

# Runs one recipe with its output in a log; a failure shows the log's end.
web_lib() {
  local name=$1 log="$WEB_WORK/logs/$1.log" t0=$SECONDS
  if "lib_$name" >"$log" 2>&1; then
    echo "web: built $name ($((SECONDS - t0)) s)"
  else
    echo "web: building $name failed; the end of $log:" >&2
    tail -30 "$log" >&2
    return 1
  fi
}

# Starts the named recipes at once and waits for all; fails when any failed.
web_libs_together() {
  local pids=() name rc=0
  for name in "$@"; do web_lib "$name" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || rc=1; done
  return $rc
}

web_build_libs() {
  mkdir -p "$WEB_WORK/logs" "$WEB_PREFIX/include" "$WEB_PREFIX/lib"
  web_fetch_sources "$WEB_WORK/apt" "$WEB_SRC"
  # The header-only libraries are the installed ones, copied so no system folder is searched.
  cp -r /usr/include/nlohmann /usr/include/CLI "$WEB_PREFIX/include/"
  # SDL's configure (hundreds of checks) sets the pace; the rest fit around it.
  local pids=() rc=0
  web_lib sdl2 & pids+=($!)
  { web_lib zlib && web_libs_together png freetype && web_lib harfbuzz; } & pids+=($!)
  { web_lib ogg && web_libs_together vorbis sndfile; } & pids+=($!)
  for p in "${pids[@]}"; do wait "$p" || rc=1; done
  [ $rc -eq 0 ] || return 1
  web_libs_together sdl2_image sdl2_ttf sdl2_mixer
}
