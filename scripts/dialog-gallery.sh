#!/bin/sh
# Draws every dialog of the shipped menu descriptions as graphics mode shows
# it (on the headless window layer) into PNG files, to look the dialogs
# through: build/dialogs/compiled-in/ for the program's own description,
# build/dialogs/<file>/ for each examples/**/*.mnu; each dialog in its first
# combination of choices, or with --all in every combination of its radio
# buttons, options and exclusive application states. The faults of a
# layout (overlapping controls, a control outside the dialog, FinalButtons
# not below the rest, a dialog larger than 1024 x 768) are listed, and the
# exit status is then 1.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target dialog_gallery
out=build/dialogs
rm -rf "$out"
# A description's include files are found in the source tree.
KALIX_WRK=$(pwd)
export KALIX_WRK
status=0
build/release/app/dialog_gallery "$out/compiled-in" "$@" >"$out.log" || status=1
for f in $(find examples -name '*.mnu' | LC_ALL=C sort); do
  name=$(echo "$f" | sed 's|^examples/||; s|\.mnu$||; s|/|-|g')
  build/release/app/dialog_gallery "$out/$name" "$@" "$f" >>"$out.log" || status=1
done
grep -v '\.png$' "$out.log" || true
echo "The pictures of the dialogs are in $out ($(grep -c '\.png$' "$out.log") files)"
exit $status
