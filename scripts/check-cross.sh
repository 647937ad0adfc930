#!/usr/bin/env bash
# Cross-builds the program and the whole test suite for another of Debian's
# architectures with warnings as errors, in build/cross/TRIPLE, and runs its
# tests there: directly or under qemu-user, as its toolchain file
# cmake/TRIPLE.cmake says. Among them, the cross-built program must answer
# piped descriptions with the bytes of NATIVE_KAMRA, the build machine's own.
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

cmake -S . -B "$build/kamra" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DKAMRA_WERROR=ON -DKAMRA_TESTS=ON -DGTest_DIR="$googletest/lib/cmake/GTest" \
  -DKAMRA_NATIVE_PROGRAM="$native" >/dev/null
cmake --build "$build/kamra" -j "$jobs"
ctest --test-dir "$build/kamra" --output-on-failure -j "$jobs"
