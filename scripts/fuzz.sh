#!/bin/sh
# Runs every fuzz target (<folder>/tools/*_fuzz.cpp) for a while and prints,
# for each, the inputs per second and whether it crashed.
#
#   sh scripts/fuzz.sh [target ...]      (all targets when none is named)
#
# The targets are built as libFuzzer programs with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer in build/fuzz (configured with
# -DVERGOL_FUZZ=ON). They run FUZZ_SECONDS (60) seconds each, FUZZ_JOBS (the
# number of cores) at a time. Each keeps its corpus in build/fuzz/corpus/
# <target>, which grows from run to run; a target runs in its own folder
# build/fuzz/runs/<target>, where its log (fuzz.log) and the input of a
# crash (crash-*, timeout-*, oom-*) stay. The run options -max_len and
# -timeout are those the target's header gives; a target that writes seed
# inputs finds the folder to write them to in <TARGET>_SEEDS (for example
# HOTSPOTS_FUZZ_SEEDS). Leaks are not looked for (-detect_leaks=0): the
# session targets keep their modules' memory from input to input, and the
# search would run every new input twice. A target's scratch files go to a
# folder of its own (mktemp -d, in /dev/shm where that may be written, named
# by TMPDIR), removed when the target ends. The exit status is 1 when a
# target crashed.
#
# Needs clang with its libFuzzer runtime (Debian: clang, with
# libclang-rt-<version>-dev where that is a package of its own). The tests
# do not need them, so scripts/setup.sh does not install them.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
build=$root/build/fuzz

# One target: fuzz.sh --run <program>; prints "<name> <inputs> <inputs/s>
# <coverage> <result>".
if [ "$1" = "--run" ]; then
  exe=$2
  name=$(basename "$exe")
  src=$(find . -path ./build -prune -o -path "*/tools/$name.cpp" -print | head -n 1)
  run=$build/runs/$name
  corpus=$build/corpus/$name
  rm -rf "$run"
  mkdir -p "$run" "$corpus"
  opts=""
  for o in max_len timeout; do
    v=$(sed -n "s/.*-$o=\([0-9][0-9]*\).*/\1/p" "$src" | head -n 1)
    [ -n "$v" ] && opts="$opts -$o=$v"
  done
  seeds=$(echo "$name" | tr a-z A-Z)_SEEDS
  shm=/tmp
  [ -d /dev/shm ] && [ -w /dev/shm ] && shm=/dev/shm
  scratch=$(mktemp -d "$shm/fuzz_$name.XXXXXX")
  cd "$run"
  rc=0
  rate=""
  env "$seeds=$corpus" TMPDIR="$scratch" ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$exe" -max_total_time="${FUZZ_SECONDS:-60}" -rss_limit_mb=2048 -close_fd_mask=3 -detect_leaks=0 \
    -print_final_stats=1 -artifact_prefix="$run/" $opts "$corpus" </dev/null >fuzz.log 2>&1 || rc=$?
  # The target's scratch files, also those left behind when it stopped.
  rm -rf "$scratch"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' fuzz.log | tail -n 1)
  [ -n "$runs" ] && rate=$(awk -v n="$runs" -v t="${FUZZ_SECONDS:-60}" 'BEGIN { printf "%.1f", n / t }')
  cov=$(sed -n 's/^#[0-9].* cov: \([0-9]*\) .*/\1/p' fuzz.log | tail -n 1)
  found=$(ls | grep -E '^(crash|timeout|oom|leak)-' | head -n 1 || true)
  if [ $rc -ne 0 ] || [ -n "$found" ]; then
    result="CRASH (build/fuzz/runs/$name/${found:-fuzz.log})"
  else
    result="ok"
  fi
  echo "$name ${runs:--} ${rate:--} ${cov:--} $result"
  exit 0
fi

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is not installed (Debian: apt-get install clang)" >&2
  exit 2
fi
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
command -v ccache >/dev/null 2>&1 && export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
CXX=clang++ cmake -S . -B "$build" -DVERGOL_FUZZ=ON -DVERGOL_TESTS=OFF -DVERGOL_IPO=OFF >/dev/null
if [ $# -gt 0 ]; then
  targets=""
  for t in "$@"; do targets="$targets fuzz_$t"; done
else
  targets=fuzz_targets
fi
for t in $targets; do
  cmake --build "$build" -j "$jobs" --target "$t" >"$build/build.log" 2>&1 || {
    tail -n 40 "$build/build.log" >&2
    exit 2
  }
done

if [ $# -gt 0 ]; then
  names="$*"
else
  names=$(find . -path ./build -prune -o -path '*/tools/*_fuzz.cpp' -print | sed 's|.*/||; s|\.cpp$||' | sort)
fi
programs=$(for t in $names; do echo "$build/fuzz/$t"; done)
count=$(echo "$programs" | wc -l)
echo "Running $count fuzz targets for ${FUZZ_SECONDS:-60} s each, $jobs at a time"
results=$(echo "$programs" | xargs -P "$jobs" -n 1 sh "$root/scripts/fuzz.sh" --run | sort)
printf '%-24s %10s %9s %9s  %s\n' target inputs inputs/s coverage result
echo "$results" | while read -r name runs rate cov result; do
  printf '%-24s %10s %9s %9s  %s\n' "$name" "$runs" "$rate" "$cov" "$result"
done
! echo "$results" | grep -q CRASH
