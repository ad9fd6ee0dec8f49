#!/usr/bin/env bash
# The build without an x87: cross-compiles the project for 64-bit Arm Linux
# (long double is not the x87 format there, so the software extended type is
# the only arithmetic) and runs it under qemu-user:
#   1. installs the cross compiler and qemu-user if they are missing;
#   2. builds GoogleTest from /usr/src/googletest for the target;
#   3. cross-compiles the project into build-aarch64/project (no benchmarks);
#   4. runs the unit tests under the emulator (CTest runs each test program
#      through it; the tmux and terminal scripts are not part of that build,
#      and the tests of the x87 path are compiled out);
#   5. runs the whole program with its output redirected and checks the
#      listing with the host's listing checker in software mode: it must be
#      the pinned listing of the software arithmetic, byte for byte;
#   6. prints the number texts of the same list of values on both builds
#      (x87 scaling on the host, software scaling on the target) and compares
#      them line for line.
# Usage: bash tools/cross-aarch64.sh (from anywhere; as root where packages
# are missing). The host build it needs for the checker goes into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-aarch64
jobs=$(nproc)
emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

step() { printf '\n== %s\n' "$*"; }

step "packages"
bash tools/install-deps.sh
need=()
command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64 >/dev/null || need+=(qemu-user)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${need[@]}"
fi

step "GoogleTest for the target"
if [ ! -f "$out/gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$out/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$out/gtest" >/dev/null
  cmake --build "$out/googletest" -j "$jobs" >/dev/null
  cmake --install "$out/googletest" >/dev/null
fi

step "cross build"
cmake -S . -B "$out/project" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
  -DQUILLFEN_PERF=OFF -DGTest_DIR="$out/gtest/lib/cmake/GTest" >/dev/null
cmake --build "$out/project" -j "$jobs"

step "host tools"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs" --target quillfen quillfen-check number-texts

step "unit tests under qemu-aarch64"
ctest --test-dir "$out/project" -j "$jobs" --timeout 900 --output-on-failure

step "whole run under qemu-aarch64, output redirected"
"${emulator[@]}" "$out/project/quillfen" >"$out/listing.txt" </dev/null
build/quillfen-check --software "$out/listing.txt"

step "the checker built without MPFR, under qemu-aarch64"
# The software listing is pinned whole and needs no true values; an x87
# listing does, and this checker must say what it could not check.
"${emulator[@]}" "$out/project/quillfen-check" "$out/listing.txt"
setsid -w build/quillfen >"$out/x87-listing.txt" </dev/null
said=$("${emulator[@]}" "$out/project/quillfen-check" "$out/x87-listing.txt")
echo "$said"
grep -q "not checked: the values of phases 1, 2 and 5 to 8 against their true values (this build has no MPFR)" <<<"$said"

step "number texts: x86-64 against aarch64"
build/number-texts >"$out/number-texts-x86-64.txt"
"${emulator[@]}" "$out/project/number-texts" >"$out/number-texts-aarch64.txt"
if ! cmp "$out/number-texts-x86-64.txt" "$out/number-texts-aarch64.txt"; then
  diff "$out/number-texts-x86-64.txt" "$out/number-texts-aarch64.txt" | head -20
  exit 1
fi
echo "the same $(wc -l <"$out/number-texts-aarch64.txt") number texts on both"
