#!/bin/sh
# Builds the program optimised and runs a bundled example in line mode.
#
#   sh scripts/run-example.sh            the fatigue example: the example's
#       results file is written, read into a new model database with a wave
#       climate (scatter diagram, spectrum, spreading, four wave directions),
#       and RUN FATIGUE-CHECK checks its elements on the default S-N curve,
#       then a hotspot of it; the highest usage factors are printed.
#   sh scripts/run-example.sh dalmurin   the response statistics example,
#       with the DALMURIN menu description: the ship's hydrodynamic results
#       file is read, spectra, response variables, response spectra, short-
#       and long-term statistics and a workability analysis are made, printed
#       and drawn into a plot file; the database is opened again for one
#       more response spectrum; the second-order variant of the file is read
#       and its drift force printed and drawn.
set -e
cd "$(dirname "$0")/.."
example=${1:-fatigue}
case "$example" in
  fatigue | dalmurin) ;;
  *)
    echo "usage: sh scripts/run-example.sh [fatigue | dalmurin]" >&2
    exit 2
    ;;
esac
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null

if [ "$example" = dalmurin ]; then
  cmake --build build/release -j "$jobs" --target vergol dalmurin_example_model
  work=build/example-dalmurin
  rm -rf "$work" && mkdir -p "$work"
  build/release/dalmurin_example_model "$work/SHIP.KIF"
  build/release/dalmurin_example_model "$work/SHIP2.KIF" second-order
  # The menu description includes menu files of the source tree, found
  # through KALIX_WRK.
  KALIX_WRK=$(pwd)
  export KALIX_WRK
  inputs="$KALIX_WRK/examples/dalmurin"
  cd "$work"
  run() { # database, status, command file, log
    ../release/app/vergol -L "/MENUFILE=$inputs/dalmurin.mnu" /PREFIX=./ "/NAME=$1" "/STATUS=$2" <"$inputs/$3" >"$4" 2>&1
  }
  status=0
  run DALMURIN New commands.inp run.log || status=$?
  [ "$status" = 0 ] && { run DALMURIN Old rerun.inp rerun.log || status=$?; }
  [ "$status" = 0 ] && { run SECOND New second_order.inp second.log || status=$?; }
  if [ "$status" != 0 ] || ! grep -q "Closed plot file: ./DALMURIN.PS" run.log ||
    ! grep -q "Number:    7 using: ROLL" rerun.log || ! grep -q "Closed plot file: ./SECOND.PS" second.log; then
    cat run.log rerun.log second.log 2>/dev/null
    echo "The DALMURIN example failed (exit status $status); its logs are in $work" >&2
    exit 1
  fi
  # The response spectra and the workability, as printed.
  awk '/^Number  Response/ || /^Workability Analysis / { show = 1 } show && /^#/ { show = 0; print "" } show { print }' run.log
  echo "Example run finished: the logs, journals, databases and the plot files DALMURIN.PS and SECOND.PS are in $work"
  exit 0
fi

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
