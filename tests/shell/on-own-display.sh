#!/usr/bin/env bash
# Runs a command on an X server of its own. Xvfb takes the first free display number itself and
# tells it (-displayfd), so that window tests side by side, of this build or of another checkout,
# never take the same one; its cookie lets only this command in.
set -euo pipefail

work=$(mktemp -d)
server=
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap stop_server EXIT

export XAUTHORITY="$work/Xauthority"
cookie=$(mcookie)
# The server takes every cookie in its file, whatever display it names; a client looks its own
# up by display number once that is known.
: > "$XAUTHORITY"
xauth -q -f "$XAUTHORITY" add :0 . "$cookie"
mkfifo "$work/display"
# Without -noreset the server starts afresh each time its last client leaves, and a client that
# connects meanwhile (the program, while the test polls the display with xdotool) is turned away:
# "cannot open the display".
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp -noreset -auth "$XAUTHORITY" \
  3> "$work/display" 2> "$work/server.log" &
server=$!
# The number comes once the server takes connections; nothing comes if it fails to start.
if ! read -r number < "$work/display"; then
  echo "Xvfb failed to start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
xauth -q -f "$XAUTHORITY" add ":$number" . "$cookie"
export DISPLAY=":$number"
"$@"
