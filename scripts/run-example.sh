#!/bin/sh
# Builds the program optimised and runs the bundled example in line mode.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target vergol
work=build/example
rm -rf "$work" && mkdir -p "$work"
cd "$work"
../release/app/vergol -L /PREFIX=./ /NAME=EXAMPLE /STATUS=NEW
echo "Example run finished; its files are in $work"
