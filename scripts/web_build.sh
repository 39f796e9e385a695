#!/usr/bin/env bash
# Builds the web version with Emscripten into build-web/ (or $ZUVO_WEB_BUILD): the game's
# page (apps/web) and, for the tests, zuvo-replay for node. The data generator and the glyph
# baker are host tools, so a native build gives the data and the baked glyphs: the one named
# by --native DIR, else build/ (configured here when missing). Runs again in no time when
# nothing changed.
#
#   scripts/web_build.sh [--native DIR] [TARGET...]     # TARGET: e.g. zuvo-replay; default: all
#
# Debian's emscripten package ships its system libraries prebuilt in its own (read-only)
# cache, so nothing is compiled into a cache; a writable one can be given in EM_CACHE.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
options_common_take "$@"
shift "$options_taken"

if [ ! -f "$native/CMakeCache.txt" ]; then
  (cd "$zuvo_root" && cmake --preset game -B "$native" >/dev/null)
fi
cmake --build "$native" -j"$jobs" --target zuvo_data zuvo_font_glyphs zuvo_web_icons

# This machine's node may not be Debian's: emcc's JavaScript tools need Debian's modules.
# The page's program alone needs no test tools; the whole build and zuvo-replay do.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
preset=web
if [ $# -eq 0 ] || [[ " $* " == *" zuvo-replay "* ]]; then
  preset=web-tests
fi
(cd "$zuvo_root" && cmake --preset "$preset" -B "$web" -DZUVO_NATIVE_BUILD_DIR="$native") \
  > >(grep -v '^-- ' || true) 2> >(grep -v '^configure: ' >&2 || true)
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$web" -j"$jobs" "${targets[@]}"
