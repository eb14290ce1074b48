#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs each in turn.
# Usage: scripts/fuzz.sh [seconds per target, default 300] [target ...]
# New inputs go to a working corpus in the build folder, seeded from fuzz/corpus/<target>; a crash leaves its
# input there as crash-*, and the script exits non-zero. One target runs at a time, on one core.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz

seconds=${1:-300}
shift || true
build=${VANTRELL_FUZZ_DIR:-build/fuzz}
all=(FuzzDecode FuzzDecodeText FuzzRestorePage FuzzRoundTripCodec FuzzRoundTripText FuzzRoundTripPage FuzzPercentKernels
     FuzzRoundTripModern FuzzPageLayout FuzzPageStream FuzzRoundTripLocked)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTRELL_BUILD_FUZZ=ON -DVANTRELL_BUILD_UI=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

failed=0
summary=()
for t in "${targets[@]}"; do
    work="$build/corpus/$t"
    artifacts="$build/artifacts/$t/"
    mkdir -p "$work" "$artifacts"
    log="$build/$t.log"
    echo "fuzz: $t for ${seconds}s"
    status=0
    # -timeout catches a hang on one input; -rss_limit_mb a runaway allocation.
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -dict=fuzz/cipher.dict -artifact_prefix="$artifacts" -print_final_stats=1 \
        "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log" | tail -1)
    if [ "$status" -ne 0 ]; then
        failed=$((failed + 1))
        summary+=("$t: FAILED (exit $status), see $log")
        grep -E 'ERROR|property failed|SUMMARY' "$log" | head -5 >&2 || true
    else
        summary+=("$t: clean, ${runs:-? runs}, corpus $(ls "$work" | wc -l) files")
    fi
done
printf '%s\n' "${summary[@]}"
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
