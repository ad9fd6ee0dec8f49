#!/usr/bin/env bash
# Installs, with apt (through sudo when not run as root), what a fresh machine
# of this kind lacks:
#   bash tools/install-deps.sh           what building and running need
#   bash tools/install-deps.sh --tests   that, and what the tests need
set -euo pipefail
case "${1:-}" in
  "") tests=false ;;
  --tests) tests=true ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac
need=()

# To build and run: the compiler, CMake and Ninja; libtinfo (found by
# pkg-config) for the terminal's capabilities from its terminfo entry; MPFR,
# from which the checker's accuracy report takes its true values.
command -v g++ >/dev/null || need+=(g++)
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v pkg-config >/dev/null || need+=(pkg-config)
pkg-config --exists tinfo 2>/dev/null || need+=(libncurses-dev)
[ -f /usr/include/mpfr.h ] || need+=(libmpfr-dev)

if $tests; then
  # The unit tests and the benchmarks; tmux for the tests in a terminal.
  [ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
  [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
  command -v tmux >/dev/null || need+=(tmux)
  # The unit tests are built with Clang too (clang itself comes with the fuzz
  # targets' packages below); llvm for its archiver, which the link-time
  # optimisation of a Clang build needs; clang-format for tools/check-format.sh.
  command -v llvm-ar >/dev/null || need+=(llvm)
  command -v clang-format >/dev/null || need+=(clang-format)
  # The man pages, the Debian package and the emulated x87.
  command -v groff >/dev/null || need+=(groff)
  command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
  command -v lintian >/dev/null || need+=(lintian)
  command -v qemu-x86_64 >/dev/null || need+=(qemu-user)
  # The pixel display's check in a real terminal (tests/xterm_sixel.sh): a
  # virtual X server, xterm (its VT340 mode draws sixels) with its core font,
  # xwd for the screenshot, ImageMagick to compare it, and kitty for its
  # graphics protocol (it runs on Mesa's software renderer, no GPU needed).
  command -v Xvfb >/dev/null || need+=(xvfb)
  command -v xterm >/dev/null || need+=(xterm)
  [ -d /usr/share/fonts/X11/misc ] || need+=(xfonts-base)
  command -v xwd >/dev/null || need+=(x11-apps)
  command -v compare >/dev/null || need+=(imagemagick)
  command -v kitty >/dev/null || need+=(kitty)
  # The checker's error plot is rendered by librsvg in its test.
  command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
  # GNU time measures the checker's peak memory (tests/check_command.sh,
  # tests/checker_record.sh).
  [ -x /usr/bin/time ] || need+=(time)
  # The fuzz targets (tools/run-fuzz.sh): clang with its libFuzzer.
  command -v clang++ >/dev/null || need+=(clang)
  dpkg -s libfuzzer-14-dev >/dev/null 2>&1 || need+=(libfuzzer-14-dev)
fi

# Recommended packages are left out: nothing here needs them, and on a fresh
# machine they would add image libraries and X to the compiler.
if [ ${#need[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
