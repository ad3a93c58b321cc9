#!/usr/bin/env bash
# Runs a command on a virtual display of its own, removed when it ends.
#
#   with-display.sh [-s "server arguments"] command [argument ...]
#
# The X server chooses a free display number itself (-displayfd), so any
# number of these may start at once (two test runs side by side, ctest -j)
# without two of them taking the same display. The command's exit status is
# the script's.
set -euo pipefail
server_args="-screen 0 1280x800x24"
if [ "${1:-}" = "-s" ]; then server_args=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [-s \"server arguments\"] command [argument ...]" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/mivo-display-XXXXXX")
server=""
finish() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# Starts a server and answers its display number once a client can reach it.
# Servers starting at the same moment can leave one of them unreachable (one
# clears the other's socket while looking for a free number), so such a
# server is stopped and another started.
start_server() {
  rm -f "$work/number"
  mkfifo "$work/number"
  # shellcheck disable=SC2086  # the server arguments are words of their own
  Xvfb -displayfd 3 -nolisten tcp $server_args 3>"$work/number" 2>"$work/server.log" &
  server=$!
  number=""
  read -r number <"$work/number" || true
  [ -n "$number" ] || return 1
  command -v xdpyinfo >/dev/null || return 0
  for _ in $(seq 50); do
    xdpyinfo -display ":$number" >/dev/null 2>&1 && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

for attempt in 1 2 3 4 5; do
  start_server && break
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  server=""
  if [ "$attempt" = 5 ]; then
    echo "$0: the virtual display did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
done
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$number" "$@" || status=$?
exit "$status"
