#!/bin/sh
# Runs a command as an ordinary user, so that permission bits count: as the user
# "nobody" when started as root (CI runs as root), else as it is, since the caller is one
# already. The commands run this way check for themselves that they are not root.
# As nobody, a program given by its path is copied out first, with the shipped language
# file the tests read (PELVANTO_LANG_FILE) and the print module that lies beside it, and
# runs there: the tree may lie where that user cannot reach it; it gets a runtime folder
# of its own there too.
set -eu
[ "$(id -u)" -eq 0 ] || exec "$@"
nobody=65534
program=$1
shift
case $program in
*/*)
    # In the shared temporary folder: the caller's own (TMPDIR) may be closed to others.
    scratch=$(mktemp -d -p /tmp)
    trap 'rm -rf "$scratch"' EXIT
    cp "$program" "$(dirname "$0")/../data/nyelv.ini" "$scratch/"
    module=$(dirname "$program")/pelvanto-print.so
    if [ -e "$module" ]; then cp -L "$module" "$scratch/"; fi
    chmod -R a+rX "$scratch"
    mkdir -m 700 "$scratch/runtime" "$scratch/tmp"
    chown "$nobody:$nobody" "$scratch/runtime" "$scratch/tmp"
    program=$scratch/$(basename "$program")
    # The user's temporary folder lies in the scratch too, so whatever it leaves goes with it.
    export PELVANTO_LANG_FILE="$scratch/nyelv.ini" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"
    cd "$scratch"
    ;;
esac
setpriv --reuid=$nobody --regid=$nobody --clear-groups "$program" "$@"
