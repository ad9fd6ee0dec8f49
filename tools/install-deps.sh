#!/usr/bin/env bash
# Installs the build and test tools that a fresh machine of this kind may lack,
# with apt: through sudo when not run as root.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
# The unit tests are built with Clang too, and tools/check-format.sh runs clang-format.
command -v clang++ >/dev/null || need+=(clang)
command -v clang-format >/dev/null || need+=(clang-format)
command -v tmux >/dev/null || need+=(tmux)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
# The terminal's capabilities from terminfo: libtinfo, found by pkg-config.
command -v pkg-config >/dev/null || need+=(pkg-config)
pkg-config --exists tinfo 2>/dev/null || need+=(libncurses-dev)
# The checker's accuracy report takes its true values from MPFR.
[ -f /usr/include/mpfr.h ] || need+=(libmpfr-dev)
# The tests of the man pages, the Debian package and the emulated x87.
command -v groff >/dev/null || need+=(groff)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
command -v qemu-x86_64 >/dev/null || need+=(qemu-user)
# The pixel display's check in a real terminal (tests/xterm_sixel.sh): a
# virtual X server, xterm (its VT340 mode draws sixels) with its core font,
# xwd for the screenshot, ImageMagick to compare it.
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xterm >/dev/null || need+=(xterm)
[ -d /usr/share/fonts/X11/misc ] || need+=(xfonts-base)
command -v xwd >/dev/null || need+=(x11-apps)
command -v compare >/dev/null || need+=(imagemagick)
# The same for the kitty graphics protocol: kitty itself (it runs on Mesa's
# software renderer, no GPU needed).
command -v kitty >/dev/null || need+=(kitty)
if [ ${#need[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
