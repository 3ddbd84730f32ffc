#!/bin/sh
# Runs a command on an X server of its own (Xvfb, without a window manager), on Qt's
# X11 platform, and ends the server after it.
set -eu
scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/log" &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$scratch"' EXIT
# Xvfb writes the display's number once it accepts clients.
for _ in $(seq 200); do
    [ -s "$scratch/display" ] && break
    kill -0 $server 2>/dev/null || { cat "$scratch/log" >&2; exit 1; }
    sleep 0.1
done
[ -s "$scratch/display" ] || { echo "with_xvfb.sh: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(cat "$scratch/display")" QT_QPA_PLATFORM=xcb "$@"
