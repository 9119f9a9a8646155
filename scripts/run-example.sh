#!/bin/sh
# Builds the program optimised and runs the bundled example in line mode:
# start-up, message log, a command file through the menu, journal, exit.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target vergol
work=build/example
rm -rf "$work" && mkdir -p "$work"
cp examples/startup/menu.mnu examples/startup/commands.inp "$work/"
cd "$work"
../release/app/vergol -L /MENUFILE=menu.mnu /COMMAND-FILE=commands.inp \
  /PREFIX=./ /NAME=EXAMPLE /STATUS=NEW </dev/null
echo "Example run finished; its log and journal are in $work"
