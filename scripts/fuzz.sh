#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and runs each in turn.
# Usage: scripts/fuzz.sh [seconds per target, default 300] [target ...]
# New inputs go to a working corpus in the build folder, seeded from fuzz/corpus/<target>; a crash leaves its
# input there as crash-*, and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh fuzz

seconds=${1:-300}
shift || true
build=${VANTRELL_FUZZ_DIR:-build/fuzz}
all=(FuzzDecode FuzzDecodeText FuzzRestorePage FuzzRoundTripCodec FuzzRoundTripText FuzzRoundTripPage FuzzPercentKernels
     FuzzRoundTripModern FuzzPageLayout FuzzPageStream FuzzRoundTripLocked FuzzHtmlComment)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target "${targets[@]}"

# Targets run side by side, as many at once as there are cores (VANTRELL_FUZZ_JOBS), each on one core: the
# stage costs about its seconds per target times the number of targets over the cores.
jobs=${VANTRELL_FUZZ_JOBS:-$(nproc)}
fuzz_one() {
    local t=$1 work="$build/corpus/$1" artifacts="$build/artifacts/$1/" log="$build/$1.log" status=0
    mkdir -p "$work" "$artifacts"
    # -timeout catches a hang on one input; -rss_limit_mb a runaway allocation.
    "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -dict=fuzz/cipher.dict -artifact_prefix="$artifacts" -print_final_stats=1 \
        "$work" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    echo "$status" >"$build/$t.status"
}

for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    echo "fuzz: $t for ${seconds}s"
    fuzz_one "$t" &
done
wait

failed=0
summary=()
for t in "${targets[@]}"; do
    work="$build/corpus/$t"
    log="$build/$t.log"
    status=$(cat "$build/$t.status" 2>/dev/null || echo 1)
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
