#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the program's speed and memory and prints one table. Usage: scripts/bench.sh [Google Benchmark flags]
# Builds in Release in its own folder, makes the corpora once (cached in build/corpora), then runs the codec,
# transcoder, whole-file and batch benchmarks and the peak-memory runs of the command-line companion.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh measure

build=${VANTRELL_BENCH_DIR:-build/bench-release}
corpora=build/corpora
say() { echo "bench: $*" >&2; }

say "building in $build"
cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j2 --target vantrell_bench vantrell-cli >/dev/null
window_json=-
if cmake --build "$build" -j2 --target vantrell_bench_window >/dev/null 2>&1; then
    window_json=yes
else
    say "the window benchmark did not build; its row is left out"
fi

say "making the corpora in $corpora (kept for the next run)"
python3 scripts/make-corpora.py "$corpora"

# Scratch files in memory where the machine has it, so the disk is not what gets measured.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
out=$(mktemp -d "$scratch_base/vantrell-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT

say "running the speed benchmarks"
"$build/bench/vantrell_bench" --corpus-dir="$corpora" --benchmark_out="$out/speed.json" \
    --benchmark_out_format=json --benchmark_min_time=0.5 "$@" >"$out/speed.log" 2>&1
if [ "$window_json" = yes ]; then
    say "running the batch benchmarks with and without the window"
    window_json=$out/window.json
    QT_QPA_PLATFORM=offscreen "$build/bench/vantrell_bench_window" --corpus-dir="$corpora" \
        --benchmark_out="$window_json" --benchmark_out_format=json >"$out/window.log" 2>&1
fi

say "measuring peak memory of vantrell-cli on a 256 MiB file"
cli=$build/cli/vantrell-cli
mkdir -p "$out/page" "$out/restored"
large=$corpora/large.htm
enc_rss=$(python3 bench/peak_rss.py "$cli" encrypt --yes --quiet -o "$out/page" "$large")
page=$out/page/large.htm
dec_rss=$(python3 bench/peak_rss.py "$cli" decrypt --yes --quiet -o "$out/restored" "$page")
{
    echo "encrypt $(stat -c %s "$large") $(stat -c %s "$page") $enc_rss"
    echo "decrypt $(stat -c %s "$page") $(stat -c %s "$out/restored/large.htm") $dec_rss"
} >"$out/memory.txt"

python3 bench/print_table.py "$out/speed.json" "$window_json" "$out/memory.txt"

# Whole process on a 64 MiB and a 1 GiB page beside cp, on disk: the runs end with their outputs flushed.
disk=${VANTRELL_BENCH_DISK:-/var/tmp}
say "whole-process runs on 64 MiB and 1 GiB pages in $disk, beside cp"
echo
python3 bench/stream_rows.py "$cli" "$corpora/gb2312.htm" "$disk" 64 1024

# The locked layout beside the modern one: one derivation, 1,000 small pages, a 64 MiB page.
say "locked layout beside modern: 1,000 small pages and a 64 MiB page in $disk"
echo
python3 bench/locked_rows.py "$cli" "$corpora/gb2312.htm" "$disk" 1000 64

# The page check side by side: verify at -j 1 and -j 4 over 1,000 small pages (needs Debian's chromium).
if [ -x "${VANTRELL_CHROMIUM:-/usr/bin/chromium}" ]; then
    say "verify at -j 1 and -j 4 over 1,000 small pages"
    echo
    python3 bench/verify_rows.py "$cli" "$scratch_base" 1000 3
else
    say "no chromium: the verify rows are left out"
fi

# How many times each layout reads its input, both ways, small and big pages, declared or not (strace counts).
say "bytes read over the input's size, every layout, in $disk"
echo
python3 bench/read_rows.py "$cli" "$disk" 16 4096
