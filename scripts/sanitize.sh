#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite in it.
# Usage: scripts/sanitize.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${VANTRELL_ASAN_DIR:-build/asan}
cmake --preset sanitizer -B "$build" >/dev/null
cmake --build "$build"

# Any report fails the test that caused it. The suppression file is where a leak inside Qt or a system library
# would be named; leaks of ours fail.
export ASAN_OPTIONS="abort_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The browser and accessibility smoke tests each start a whole desktop session; they run in the main suite.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -LE 'browser|atspi' "$@"
