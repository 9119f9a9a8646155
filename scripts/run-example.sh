#!/bin/sh
# Builds the program optimised and runs the bundled fatigue example in line
# mode: the example's results file is written, read into a new model
# database with a wave climate (scatter diagram, spectrum, spreading, four
# wave directions), and RUN FATIGUE-CHECK checks its elements on the default
# S-N curve, then a hotspot of it; the highest usage factors are printed.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target vergol fatigue_example_model
work=build/example
rm -rf "$work" && mkdir -p "$work"
build/release/fatigue_example_model "$work/EXAMPLE.KIN"
cd "$work"
status=0
../release/app/vergol -L /PREFIX=./ /NAME=FATIGUE /STATUS=New <../../examples/fatigue/commands.inp >run.log 2>&1 ||
  status=$?
if [ "$status" != 0 ] || ! grep -q "Run R1 completed." run.log || ! grep -q "Run H1 completed." run.log; then
  cat run.log
  echo "The example's fatigue run failed (exit status $status); its log is $work/run.log" >&2
  exit 1
fi
# Each run's table and the conclusion line after it.
awk '/H I G H E S T  U S A G E  F A C T O R S/ { show = 1; print prev }
     show == 1 { print } show == 1 && /^ *-+ *$/ { show = 2; next }
     show == 2 && NF { print; show = 0 } { prev = $0 }
     /Run .* completed\./ { print; print "" }' run.log
echo "Example run finished: its log, journal and model database are in $work"
