#!/usr/bin/env bash
# Cross-builds the program and the whole test suite for another of Debian's
# architectures with warnings as errors, in build/cross/TRIPLE, and runs its
# tests there: directly where this kernel runs its programs (i686, on a
# kernel built with 32-bit support), under qemu-user elsewhere, as its
# toolchain file cmake/TRIPLE.cmake says. Among
# them, the cross-built program must answer piped descriptions with the
# bytes of NATIVE_KAMRA, the build machine's own.
#   scripts/check-cross.sh TRIPLE NATIVE_KAMRA      (JOBS= sets the jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
triple=$1
native=$(realpath "$2")
jobs=${JOBS:-$(nproc)}
toolchain=$PWD/cmake/$triple.cmake
build=$PWD/build/cross/$triple
googletest=$build/googletest
[ -f "$toolchain" ] || { echo "no toolchain file $toolchain" >&2; exit 1; }

# Debian's libgtest-dev is for the build machine only; its googletest
# package has the sources, built here once with the cross compiler.
if [ ! -f "$googletest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$googletest/build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$googletest" >/dev/null
  cmake --build "$googletest/build" -j "$jobs" >/dev/null
  cmake --install "$googletest/build" >/dev/null
fi

# An x86-64 kernel built without 32-bit support refuses i686 programs
# (ENOEXEC): there they run under qemu-user, with the same 32-bit libraries
# of the build machine's, and what needs them run directly is left out.
emulator=()
if [ "$triple" = i686-linux-gnu ]; then
  mkdir -p "$build"
  echo 'int main(void) { return 0; }' | "$triple-gcc" -x c - -o "$build/runs-here"
  "$build/runs-here" 2>/dev/null || emulator=(-DKAMRA_CROSS_QEMU=qemu-i386 -DKAMRA_CROSS_QEMU_ROOT=/)
fi

cmake -S . -B "$build/kamra" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DKAMRA_WERROR=ON -DKAMRA_TESTS=ON -DGTest_DIR="$googletest/lib/cmake/GTest" \
  -DKAMRA_NATIVE_PROGRAM="$native" "${emulator[@]}" >/dev/null
cmake --build "$build/kamra" -j "$jobs"
ctest --test-dir "$build/kamra" --output-on-failure -j "$jobs"
