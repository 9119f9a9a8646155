#!/bin/sh
# Writes the positions of the labels and controls of every dialog into menu
# descriptions: the files given, else every description the project ships
# (menus/*.mnu and examples/**/*.mnu). With --check first, nothing is
# written: the dialogs whose positions are missing or not those laid out
# are named, and the exit status is 1. How the dialogs are laid out is told
# at the top of menus/tools/layout_menus.cpp.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$root/build/layout_menus"
mkdir -p "$root/build"
${CXX:-c++} -std=c++20 -O1 -I"$root" "$root/menus/tools/layout_menus.cpp" -o "$tool"
check=
if [ "$1" = "--check" ]; then
  check=--check
  shift
fi
if [ $# -eq 0 ]; then
  set -- "$root"/menus/*.mnu $(find "$root/examples" -name '*.mnu' | LC_ALL=C sort)
fi
exec "$tool" $check "$@"
