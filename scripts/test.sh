#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything with warnings as errors and runs every test; then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh), and each fuzz target for a short while
# (scripts/fuzz.sh), and the Windows build's tests under Wine (scripts/windows.sh).
# Usage: scripts/test.sh [--quick]   (--quick: the normal build and tests only)
# The last line counts every test and fuzz target of all stages: "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh || exit 1

build=${VANTRELL_BUILD_DIR:-build/test}
fuzz_seconds=${VANTRELL_CI_FUZZ_SECONDS:-20}
passed=0
failed=0
stages=()

# Adds the counts of ctest's summary line in log $2 to the totals; a stage that never got there counts one failure.
count_ctest() {
    local name=$1 log=$2 status=$3 line total bad
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        stages+=("$name: did not build or run (exit $status)")
        return
    fi
    bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
    [ "$status" -eq 0 ] || [ "$bad" -gt 0 ] || failed=$((failed + 1))
    stages+=("$name: $line")
}

# Sets lap_time to the seconds since the last call, for the stage summary.
last_lap=0
lap() {
    lap_time="$((SECONDS - last_lap)) s"
    last_lap=$SECONDS
}

mkdir -p "$build"
main_log="$build/ci-main.log"
{
    cmake --preset test -B "$build" &&
    cmake --build "$build" &&
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
    ctest_status=$?
    # The browser stages' table, per engine, way and layout (browser_summary writes it).
    cat "$build/tests/browser/browser-summary.txt" 2>/dev/null
    exit "$ctest_status"
} 2>&1 | tee "$main_log"
status=${PIPESTATUS[0]}
lap
count_ctest "main suite ($lap_time)" "$main_log" "$status"

if [ "${1:-}" != "--quick" ]; then
    asan_log="$build/ci-sanitize.log"
    bash scripts/sanitize.sh 2>&1 | tee "$asan_log"
    status=${PIPESTATUS[0]}
    lap
    count_ctest "sanitizer suite ($lap_time)" "$asan_log" "$status"

    fuzz_log="$build/ci-fuzz.log"
    bash scripts/fuzz.sh "$fuzz_seconds" 2>&1 | tee "$fuzz_log"
    fuzz_status=${PIPESTATUS[0]}
    lap
    line=$(grep -E '^fuzz: [0-9]+ passed, [0-9]+ failed' "$fuzz_log" | tail -1)
    if [ -n "$line" ]; then
        passed=$((passed + $(sed -E 's/fuzz: ([0-9]+) passed.*/\1/' <<<"$line")))
        failed=$((failed + $(sed -E 's/.* ([0-9]+) failed/\1/' <<<"$line")))
        stages+=("fuzz, ${fuzz_seconds}s per target ($lap_time): ${line#fuzz: }")
    else
        failed=$((failed + 1))
        stages+=("fuzz: did not build or run (exit $fuzz_status)")
    fi

    # The core and the companion cross-built for Windows, their tests run under Wine (scripts/windows.sh).
    windows_log="$build/ci-windows.log"
    VANTRELL_BUILD_DIR="$build" bash scripts/windows.sh 2>&1 | tee "$windows_log"
    status=${PIPESTATUS[0]}
    lap
    count_ctest "Windows suite under Wine ($lap_time)" "$windows_log" "$status"
fi

echo
printf '%s\n' "${stages[@]}" "all stages: $SECONDS s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
