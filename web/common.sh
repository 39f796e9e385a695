# What the web scripts share; sourced after they set root (the source tree). The variables
# set here are for the scripts that source it.
# shellcheck shell=bash disable=SC2034,SC2154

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
  trap scratch_remove EXIT
}

scratch_remove() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}

# page_serve PAGE FIRST_PORT: serves the directory PAGE on 127.0.0.1 only, from the first
# free port from FIRST_PORT (port becomes it), in the background till the script exits
# (after scratch_make, which holds its log). Returns once the server answers, as the
# browser's first request must not race its start, or after 5 s.
page_serve() {
  port="$(python3 "$root/web/free_port.py" "$2")"
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$1" >"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
    sleep 0.1
  done
}
