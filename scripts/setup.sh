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
# The X11 tests type and click through the XTest extension on a virtual X
# server (without Xvfb they skip, or fail where VERGOL_REQUIRE_XVFB is set, as
# .ci/run sets it).
[ -f /usr/include/X11/extensions/XTest.h ] || need="$need libxtst-dev"
# Readers of the plot files in the driver tests, the virtual X server of the
# X11 tests and the formatter of the format test (the tests skip without
# them, so a machine that cannot install them still builds and tests).
optional=""
command -v gs >/dev/null 2>&1 || optional="$optional ghostscript"
command -v hp2xx >/dev/null 2>&1 || optional="$optional hp2xx"
command -v Xvfb >/dev/null 2>&1 || optional="$optional xvfb"
command -v clang-format >/dev/null 2>&1 || optional="$optional clang-format"
if [ -n "$need$optional" ]; then
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  $SUDO apt-get update || [ -z "$need" ]
fi
if [ -n "$need" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $need
fi
if [ -n "$optional" ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $optional ||
    echo "setup: $optional not installed; the tests that need them are skipped"
fi
