#!/bin/sh
# Runs a command as the user "nobody" when started as root (CI runs as root), as it is
# otherwise, so that permission bits count. A program given by its path is copied out
# first, with the shipped language file the tests read (PELVANTO_LANG_FILE), and runs
# there: the tree may lie where that user cannot reach it. The commands run this way check for
# themselves that they are not root.
set -eu
[ "$(id -u)" -eq 0 ] || exec "$@"
program=$1
shift
case $program in
*/*)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    cp "$program" "$(dirname "$0")/../data/nyelv.ini" "$scratch/"
    chmod -R a+rX "$scratch"
    program=$scratch/$(basename "$program")
    export PELVANTO_LANG_FILE="$scratch/nyelv.ini"
    cd "$scratch"
    ;;
esac
setpriv --reuid=65534 --regid=65534 --clear-groups "$program" "$@"
