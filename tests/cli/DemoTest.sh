#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The demo scripts/run.sh gives without a display: the sample is worth showing (Chinese text in a declared set),
# encrypting it warns of nothing, the demo prints one sentence naming files that are there and the verify command,
# and that command finds the page showing as its original (when a browser is there to look).
#   DemoTest.sh VANTRELL_CLI SOURCE_DIR
set -uo pipefail
cli=$1 source=$2
sample=$source/resources/sample/hello.htm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

grep -qi 'charset=' "$sample" || fail "the sample declares no character set"
iconv -f gb2312 -t utf-8 "$sample" | grep -q '你好' || fail "the sample holds no Chinese text in its set"

"$cli" encrypt -o "$work/plain" "$sample" > "$work/out" 2> "$work/err" || fail "encrypt of the sample failed"
[ ! -s "$work/err" ] || fail "encrypt of the sample said: $(cat "$work/err")"

bash "$source/scripts/demo.sh" "$cli" > "$work/demo" 2> "$work/demo-err" || fail "the demo failed"
[ ! -s "$work/demo-err" ] || fail "the demo printed to standard error: $(cat "$work/demo-err")"
[ "$(wc -l < "$work/demo")" -eq 1 ] || fail "the demo printed more than one line: $(cat "$work/demo")"
sentence=$(cat "$work/demo")
for path in $(grep -o '/[^ ,:()]*hello\.htm' <<< "$sentence"); do
    [ -f "$path" ] || fail "the demo names $path, which is not there"
done
command=${sentence##*with: }
[[ $command == *" verify "* ]] || fail "the demo names no verify command: $sentence"
if [ -n "${VANTRELL_CHROMIUM:-}" ] || command -v chromium > /dev/null; then
    $command --pixels > "$work/verify" 2>&1 || fail "the demo's page shows differently: $(cat "$work/verify")"
fi
written=$(grep -o '/[^ ,]*/encrypted/hello\.htm' <<< "$sentence" | head -1)
[ -n "$written" ] && rm -rf "${written%/encrypted/hello.htm}"
exit $failed
