#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Scale runs of the command-line companion, with the figures printed at the end:
#   1. one input of 1 GiB (HTML with GB2312 Chinese), encrypted and decrypted back, peak memory (max RSS) measured;
#   2. 10,000 small files in one run each way, through the companion and then through the window (offscreen, on
#      its scripted platform: tests/faults/WindowScaleTest.cpp, two runs into one folder).
# Usage: scripts/scale.sh [size in MiB, default 1024] [number of small files, default 10000]
# Needs about 8 times the input size in free memory and 5 times in free space under ${TMPDIR:-/tmp}.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh measure

mib=${1:-1024}
count=${2:-10000}
build=${VANTRELL_SCALE_DIR:-build/scale}
cmake --preset scale -B "$build" >/dev/null
cmake --build "$build" --target vantrell-cli faults_window_scale_test
cli=$PWD/$build/cli/vantrell-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/vantrell-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/enc" "$work/dec"

# Runs the companion under /usr/bin/time; sets peak_kib and seconds.
measure() {
    local report="$work/time.txt"
    /usr/bin/time -v -o "$report" "$cli" "$@"
    peak_kib=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
    seconds=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
}

# One MiB of page text, CR LF line ends throughout so that the restored file is byte-identical to the input.
python3 - "$work/block" <<'PY'
import sys
line_ascii = b'<tr><td class="k">key_%05d</td><td>value = 50%% + 1; a&b "quoted" ~tilde</td></tr>\r\n'
line_cjk = '<p>\u7f51\u9875\u4ee3\u7801\u52a0\u5bc6\u89e3\u5bc6\u5de5\u5177 %05d \u4e2d\u6587\u6bb5\u843d</p>\r\n'
out = bytearray()
i = 0
while len(out) < 1 << 20:
    out += line_ascii % i if i % 3 else (line_cjk % i).encode('gb2312')
    i += 1
# Cut at a line end so that the blocks join into whole lines.
cut = out.rfind(b'\r\n', 0, 1 << 20) + 2
open(sys.argv[1], 'wb').write(bytes(out[:cut]))
PY
big="$work/in/big.htm"
for _ in $(seq "$mib"); do cat "$work/block"; done >"$big"
rm "$work/block"
size=$(stat -c %s "$big")

echo "scale: encrypting $size bytes"
measure encrypt --quiet -o "$work/enc" "$big"
enc_peak=$peak_kib enc_time=$seconds
page_size=$(stat -c %s "$work/enc/big.htm")
echo "scale: decrypting the $page_size-byte page"
measure decrypt --quiet -o "$work/dec" "$work/enc/big.htm"
dec_peak=$peak_kib dec_time=$seconds
cmp -s "$big" "$work/dec/big.htm" && restored="byte-identical" || restored="DIFFERENT"
rm -f "$big" "$work/enc/big.htm" "$work/dec/big.htm"

echo "scale: $count small files"
mkdir -p "$work/many" "$work/many-enc" "$work/many-dec"
python3 - "$work/many" "$count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, 'page-%05d.htm' % i), 'wb') as f:
        f.write(b'<html><body><p>page %d</p>\r\n' % i + '\u7b2c%d\u9875'.encode('gb2312') % i + b'\r\n</body></html>\r\n')
PY
files=("$work"/many/*.htm)
measure encrypt -o "$work/many-enc" "${files[@]}" >"$work/listed.txt"
many_enc_time=$seconds many_enc_peak=$peak_kib
listed=$(wc -l <"$work/listed.txt")
pages=("$work"/many-enc/*.htm)
measure decrypt --quiet -o "$work/many-dec" "${pages[@]}"
many_dec_time=$seconds
diff -rq "$work/many" "$work/many-dec" >/dev/null && many_restored="all byte-identical" || many_restored="SOME DIFFER"

echo "scale: $count small files through the window"
start=$(date +%s.%N)
QT_QPA_PLATFORM=offscreen VANTRELL_WINDOW_FILES=$count "$build/tests/faults/faults_window_scale_test" >"$work/window.txt" 2>&1 &&
    window_result="passed" || window_result="FAILED (see below)"
window_time=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN{printf "%.1f s", b-a}')
[ "$window_result" = passed ] || cat "$work/window.txt"

echo
echo "Input of $size bytes ($mib MiB); script page of $page_size bytes"
echo "  encrypt: peak memory $((enc_peak / 1024)) MiB ($(awk -v p="$enc_peak" -v s="$size" 'BEGIN{printf "%.2f", p*1024/s}') x input), $enc_time"
echo "  decrypt: peak memory $((dec_peak / 1024)) MiB ($(awk -v p="$dec_peak" -v s="$page_size" 'BEGIN{printf "%.2f", p*1024/s}') x page), $dec_time"
echo "  restored file: $restored"
echo "$count small files: encrypt $many_enc_time (peak $((many_enc_peak / 1024)) MiB, $listed paths listed), decrypt $many_dec_time, restored: $many_restored"
echo "$count small files through the window, encrypted twice into one folder (No to every question): $window_result in $window_time"
[ "$window_result" = passed ] && [ "$restored" = "byte-identical" ] && [ "$many_restored" = "all byte-identical" ] && [ "$listed" -eq "$count" ]
