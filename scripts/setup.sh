#!/bin/sh
# Installs the Debian packages the build needs, when any is missing.
set -e
need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v make >/dev/null 2>&1 || need="$need make"
[ -f /usr/include/gtest/gtest.h ] || need="$need libgtest-dev googletest"
[ -f /usr/include/benchmark/benchmark.h ] || need="$need libbenchmark-dev"
[ -f /usr/include/X11/Xlib.h ] || need="$need libx11-dev"
# Readers of the plot files in the driver tests (the tests skip without them).
command -v gs >/dev/null 2>&1 || need="$need ghostscript"
command -v hp2xx >/dev/null 2>&1 || need="$need hp2xx"
if [ -n "$need" ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $need
fi
