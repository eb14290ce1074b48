#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds files/, codec/, page/, batch/, cli/, the window on the Windows API (winui/) and their tests for 64-bit
# Windows (MinGW-w64, runtime linked statically) and runs the tests under Wine, through ctest with a Wine prefix kept
# in the build folder; the window suite runs on a private Xvfb screen (tests/windows/wine-window-run.sh). The pages
# the Windows companion writes are compared with those of the Linux companion, which this first builds with the
# fixed-lock test switch in a folder of its own.
# Usage: scripts/windows.sh [--no-test | package]
#   package: build, then make the zip and the installer (packaging/windows/package.sh) in build/windows/packages,
#   no tests.
# Folders: VANTRELL_WINDOWS_BUILD_DIR (build/windows), VANTRELL_BUILD_DIR (the Linux build, build/test, left as it
# is), VANTRELL_FIXED_LOCK_BUILD_DIR (the Linux companion with the fixed-lock switch, build/test-fixed-lock).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh windows || exit 1

build=$(realpath -m "${VANTRELL_WINDOWS_BUILD_DIR:-build/windows}")
linux_build=$(realpath -m "${VANTRELL_BUILD_DIR:-build/test}")
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}

# The fixed-lock test switch, which the page comparison needs in both companions, goes into the builds that are
# tested only, never into one that is packaged. The Linux companion with it is built in a folder of its own beside
# the Linux build, so that build stays as it was configured; at the same depth, ccache gives it that build's objects.
fixed_lock=ON
[ "${1:-}" = package ] && fixed_lock=OFF
linux_fixed_lock=$(realpath -m "${VANTRELL_FIXED_LOCK_BUILD_DIR:-$linux_build-fixed-lock}")
if [ "$fixed_lock" = ON ]; then
    cmake --preset test -B "$linux_fixed_lock" -DVANTRELL_TEST_FIXED_LOCK=ON >/dev/null || exit 1
    cmake --build "$linux_fixed_lock" --target vantrell-cli || exit 1
fi

# CLI11, the TOML library and xxhash are header-only; the cross build sees their folders alone, never the rest of the
# host's /usr/include.
mkdir -p "$build/cli11" && ln -sfn /usr/include/CLI "$build/cli11/CLI"
mkdir -p "$build/tomlplusplus" && ln -sfn /usr/include/toml++ "$build/tomlplusplus/toml++"
mkdir -p "$build/xxhash" && ln -sfn /usr/include/xxhash.h "$build/xxhash/xxhash.h"
cmake --preset windows -B "$build" -DCLI11_INCLUDE_DIR="$build/cli11" -DTOMLPP_INCLUDE_DIR="$build/tomlplusplus" \
    -DXXHASH_INCLUDE_DIR="$build/xxhash" -DVANTRELL_TEST_FIXED_LOCK=$fixed_lock \
    -DVANTRELL_LINUX_CLI="$linux_fixed_lock/cli/vantrell-cli" || exit 1
cmake --build "$build" || exit 1
[ "${1:-}" = "--no-test" ] && exit 0
[ "${1:-}" = package ] && exec bash packaging/windows/package.sh "$build" "$build/packages"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
