#!/bin/sh
# Fails when a document names a test that does not exist. Every name in backquotes in
# the last column of the document's tables must be a GoogleTest case (Suite.Name) of a
# program given with --gtest, a Qt Test function (Class::function) of one given with
# --qtest, a ctest entry of the build tree given with --ctest, or a name given with
# --fuzz.
# Usage: cited_tests.sh DOCUMENT [--gtest PROGRAM | --qtest PROGRAM | --ctest BUILD_DIR | --fuzz NAME]...
set -eu
document=$1
shift
known=
while [ $# -ge 2 ]; do
    case $1 in
    --gtest) names=$("$2" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }') ;;
    --qtest) names=$("$2" -datatags | awk '{ print $1 "::" $2 }') ;;
    --ctest) names=$(ctest --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p') ;;
    --fuzz) names=$2 ;;
    *) break ;;
    esac
    known="$known
$names"
    shift 2
done
[ $# -eq 0 ] || { echo "cited_tests.sh: cannot read the arguments from '$1' on" >&2; exit 2; }

cited=$(sed -n 's/^|.*|\(.*\)|[[:space:]]*$/\1/p' "$document" | grep -o '`[^`]*`' | tr -d '`' | sort -u)
[ -n "$cited" ] || { echo "$document names no tests in its tables" >&2; exit 1; }
missing=$(printf '%s\n' "$cited" | grep -vxF "$known" || true)
if [ -n "$missing" ]; then
    printf '%s names tests that do not exist:\n%s\n' "$document" "$missing" >&2
    exit 1
fi
echo "$document: all $(printf '%s\n' "$cited" | wc -l) test names it gives exist"
