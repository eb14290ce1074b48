#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows window's Encrypt run of small pages against vantrell-cli.exe's and against xcopy of the same files,
# under Wine, in one run (bench/WindowsRunBench_windows.cpp). Needs the Windows build (scripts/windows.sh).
#   bench/windows_run.sh [PAGES [ROUNDS]]      (2000 pages, 5 rounds)
# Folders: VANTRELL_WINDOWS_BUILD_DIR (build/windows).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${VANTRELL_WINDOWS_BUILD_DIR:-build/windows}")
cmake --build "$build" --target vantrell_bench_windows_run >/dev/null
cd "$build"
exec bash "$OLDPWD/tests/windows/wine-window-run.sh" "$build/tests/windows/vantrell_bench_windows_run.exe" \
    "$build/cli/vantrell-cli.exe" "${1:-2000}" "${2:-5}"
