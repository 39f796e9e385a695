#!/usr/bin/env bash
# Builds the web version with Emscripten into build-web/ (or $ZUVO_WEB_BUILD): the game's
# page (platform/web) and zuvo-replay for node. The data generator and the glyph baker are
# host tools, so a native build gives the data and the baked glyphs: the one named by
# --native DIR, else build/ (configured here when missing). Runs again in no time when
# nothing changed.
#
#   web/build.sh [--native DIR] [TARGET...]     # TARGET: e.g. zuvo-replay; default: all
#
# Debian's emscripten package ships its system libraries prebuilt in its own (read-only)
# cache, so nothing is compiled into a cache; a writable one can be given in EM_CACHE.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/web/common.sh"
native_dir_take "$@"
shift "$native_taken"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
fi
cmake --build "$native" -j2 --target zuvo_data zuvo_font_glyphs zuvo_web_icons

# This machine's node may not be Debian's: emcc's JavaScript tools need Debian's modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZUVO_NATIVE_BUILD_DIR="$native" "${launcher[@]}" > >(grep -v '^-- ' || true) 2> >(grep -v '^configure: ' >&2 || true)
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$web" -j2 "${targets[@]}"
