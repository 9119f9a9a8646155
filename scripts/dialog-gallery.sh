#!/bin/sh
# Draws every dialog of the shipped menu descriptions as graphics mode shows
# it (on the headless window layer), opened as the program opens it on the
# database of its example, into PNG files, to look the dialogs through:
# build/dialogs/compiled-in/ for the program's own description (on the
# bundled fatigue example's database), build/dialogs/<file>/ for each
# examples/**/*.mnu (on the database its example's command file makes);
# each dialog in its first combination of choices, or with --all in every
# combination of its radio buttons, options and exclusive application
# states. The faults of a layout (overlapping controls, a control outside
# the dialog, FinalButtons not below the rest, a dialog larger than 1024 x
# 768, a list that does not show its choices whole) are listed, and the
# exit status is then 1.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DVERGOL_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target dialog_gallery vergol fatigue_example_model dalmurin_example_model
top=$(pwd)
bin=$top/build/release
out=$top/build/dialogs
rm -rf "$out" "$out-db"
# A description's include files are found in the source tree.
KALIX_WRK=$top
export KALIX_WRK
# The database of the example in folder $1 (menu description $2, none for
# the compiled-in one) in $out-db/<NAME>: its results file written, its
# command file run in line mode. Prints the database's folder and name.
database() {
  name=$(basename "$1" | tr 'a-z' 'A-Z')
  db=$out-db/$name
  mkdir -p "$db"
  case $name in
    FATIGUE) "$bin/fatigue_example_model" "$db/EXAMPLE.KIN" ;;
    DALMURIN) "$bin/dalmurin_example_model" "$db/SHIP.KIF" ;;
  esac
  menu=
  [ -n "$2" ] && menu="/MENUFILE=$top/$2"
  (cd "$db" && "$bin/app/vergol" -L $menu /PREFIX=./ /NAME="$name" /STATUS=New <"$top/$1/commands.inp" >run.log 2>&1)
  echo "$db $name"
}
status=0
build/release/app/dialog_gallery "$out/compiled-in" "$@" $(database examples/fatigue) >"$out.log" || status=1
for f in $(find examples -name '*.mnu' | LC_ALL=C sort); do
  name=$(echo "$f" | sed 's|^examples/||; s|\.mnu$||; s|/|-|g')
  build/release/app/dialog_gallery "$out/$name" "$@" $(database "$(dirname "$f")" "$f") "$top/$f" >>"$out.log" ||
    status=1
done
grep -v '\.png$' "$out.log" || true
echo "The pictures of the dialogs are in $out ($(grep -c '\.png$' "$out.log") files)"
exit $status
