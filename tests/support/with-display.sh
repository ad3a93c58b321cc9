#!/usr/bin/env bash
# Runs a command on a virtual display of its own, removed when it ends.
#
#   with-display.sh [-s "server arguments"] command [argument ...]
#
# Any number of these may start at once (two test runs side by side,
# ctest -j): each tries display numbers at random, and a server keeps a
# number only when it holds that number's lock file, which the X server
# takes atomically before it opens any socket. (Letting the server search
# for a free number itself is not safe here: servers searching at the same
# moment clear each other's sockets.) The command's exit status is the
# script's.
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

# Starts a server on a number chosen at random and answers whether it holds
# that number (its lock file names it) and a client can reach it.
start_server() {
  number=$((RANDOM % 900 + 100))
  [ -e "/tmp/.X$number-lock" ] && return 1
  # shellcheck disable=SC2086  # the server arguments are words of their own
  Xvfb ":$number" -nolisten tcp $server_args 2>"$work/server.log" &
  server=$!
  for _ in $(seq 100); do
    kill -0 "$server" 2>/dev/null || return 1
    if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$number-lock")" = "$server" ] &&
       { ! command -v xdpyinfo >/dev/null || xdpyinfo -display ":$number" >/dev/null 2>&1; }; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

for attempt in $(seq 20); do
  start_server && break
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
  server=""
  if [ "$attempt" = 20 ]; then
    echo "$0: the virtual display did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
done
status=0
env -u WAYLAND_DISPLAY DISPLAY=":$number" "$@" || status=$?
exit "$status"
