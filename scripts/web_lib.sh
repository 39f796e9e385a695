# What the web scripts share; sourced after they set root (the source tree). The variables
# set here are for the scripts that source it.
# shellcheck shell=bash disable=SC2034,SC2154

. "$root/setup/common.sh"

# The web build: build-web/ unless ZUVO_WEB_BUILD names another.
web="${ZUVO_WEB_BUILD:-$root/build-web}"

# native_dir_take ARGS...: native becomes the native build named by a leading --native DIR,
# else build/; native_taken is how many arguments that was, for the caller to shift.
native_dir_take() {
  native="$root/build"
  native_taken=0
  if [ "${1:-}" = "--native" ]; then
    native="$(realpath -m "$2")"
    native_taken=2
  fi
}

# scratch_make: work becomes a fresh directory, removed when the script exits, together with
# the server page_serve started, if any.
scratch_make() {
  work="$(mktemp -d)"
  server=""
  on_exit scratch_remove
}

# The server may have ended already: on_exit goes on to the end all the same.
scratch_remove() {
  if [ -n "$server" ]; then
    kill "$server"
    wait "$server"
  fi 2>/dev/null
  rm -rf "$work"
}

# page_serve PAGE FIRST_PORT: serves the directory PAGE on 127.0.0.1 only, from the first
# free port from FIRST_PORT (port becomes it), in the background till the script exits
# (after scratch_make, which holds its log). Returns once our server answers, as the
# browser's first request must not race its start; fails, saying why, when it has ended or
# has not answered within 20 s.
page_serve() {
  # Made before the server starts, which opens it in the background: the first look at it
  # must not find it missing.
  : >"$work/server.address"
  python3 -u "$root/web/page_server.py" "$1" "$2" >>"$work/server.address" 2>"$work/server.log" &
  server=$!
  local address="" deadline=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$server" 2>/dev/null; do
    address="$(head -n1 "$work/server.address")"
    if [ -n "$address" ] && python3 -c "import sys, urllib.request; urllib.request.urlopen(sys.argv[1], timeout=1)" \
        "$address" 2>/dev/null; then
      port="${address##*:}"
      port="${port%/}"
      return 0
    fi
    sleep 0.1
  done
  echo "web: the page server for $1 did not answer${address:+ at $address}:" >&2
  cat "$work/server.log" >&2
  return 1
}
