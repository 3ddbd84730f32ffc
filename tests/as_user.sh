#!/bin/sh
# Runs a test program as the user "nobody" when started as root, so that permission
# bits count. The program is copied out first: the build tree may lie where that user
# cannot reach it.
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then exec "$program" "$@"; fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/"
chmod 755 "$scratch"
setpriv --reuid=65534 --regid=65534 --clear-groups "$scratch/$(basename "$program")" "$@"
