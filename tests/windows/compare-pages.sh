#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows companion (under Wine) and the Linux one, given the same inputs, must write the same bytes: each
# input encrypted, each script page among them and each Linux page decrypted; and both must refuse the same
# inputs (text after a NUL for Encrypt, a file that is no script page for Decrypt).
#   compare-pages.sh LINUX_CLI WINDOWS_CLI SOURCE_DIR
set -euo pipefail
linux_cli=$1 windows_cli=$2 source=$3
wine_run=$source/scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in" "$work/pages" "$work/refused"

# The fixture pages, the sample, the help source, and bytes of every other kind at sizes around the read chunks.
n=0
for f in "$source"/tests/page/fixtures/* "$source"/resources/sample/* "$source"/help/pages/* "$source"/README.md; do
    [ -f "$f" ] || continue
    n=$((n + 1))
    cp "$f" "$work/in/file$n.htm"
    case "$f" in *.page.htm) cp "$f" "$work/pages/file$n.htm" ;; esac
done
for size in 0 1 4095 262143 262145 3145735; do
    n=$((n + 1))
    head -c "$((size * 2))" /dev/urandom | tr -d '\000' > "$work/random"
    head -c "$size" "$work/random" > "$work/in/file$n.htm"
done
n=$((n + 1)); for i in $(seq 1 255); do printf "\\x$(printf %02x "$i")"; done > "$work/in/file$n.htm"
n=$((n + 1)); printf 'a\nb\r\nc\rd\n\re\x1a\xc4\xe3 %%zz %%4 +%%2B\n' > "$work/in/file$n.htm"
printf 'ab\0cd\r\n' > "$work/refused/nul.htm"
printf 'plain text, no page\r\n' > "$work/refused/text.htm"

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
windows_cli() { "$wine_run" "$windows_cli" "$@"; }

run_both() {  # run_both DIRECTION INPUT_DIR OUTPUT_NAME: every input done by both, byte for byte alike
    local direction=$1 in=$2 out=$3 files=() wfiles=()
    mkdir -p "$work/linux-$out" "$work/windows-$out"
    for f in "$in"/*; do files+=("$f"); wfiles+=("$(windows_path "$f")"); done
    # --force: random bytes and the README hold "<%" or "<?php", which Encrypt otherwise refuses; decrypt takes no
    # such option.
    local force=()
    [ "$direction" = encrypt ] && force=(--force)
    "$linux_cli" "$direction" --quiet "${force[@]}" -o "$work/linux-$out" "${files[@]}"
    windows_cli "$direction" --quiet "${force[@]}" -o "$(windows_path "$work/windows-$out")" "${wfiles[@]}"
    if ! diff -r "$work/linux-$out" "$work/windows-$out"; then
        echo "compare-pages: $direction of $in differs" >&2
        return 1
    fi
    echo "compare-pages: $direction: $(ls "$work/linux-$out" | wc -l) files byte-identical"
}

refused_by_both() {  # refused_by_both DIRECTION FILE: both fail alike and write nothing
    local direction=$1 file=$2 linux=0 windows=0
    mkdir -p "$work/linux-no" "$work/windows-no"
    "$linux_cli" "$direction" --quiet -o "$work/linux-no" "$file" 2>/dev/null || linux=$?
    windows_cli "$direction" --quiet -o "$(windows_path "$work/windows-no")" "$(windows_path "$file")" 2>/dev/null ||
        windows=$?
    local written
    written=$(find "$work/linux-no" "$work/windows-no" -mindepth 1)
    if [ "$linux" -eq 0 ] || [ "$linux" -ne "$windows" ] || [ -n "$written" ]; then
        echo "compare-pages: $direction of $file: Linux exit $linux, Windows exit $windows" >&2
        return 1
    fi
    echo "compare-pages: $direction of $(basename "$file") refused by both (exit $linux)"
}

run_both encrypt "$work/in" enc
run_both decrypt "$work/pages" dec
run_both decrypt "$work/linux-enc" round
refused_by_both encrypt "$work/refused/nul.htm"
refused_by_both decrypt "$work/refused/text.htm"

# Locked pages: with the test seam's fixed salt and counted nonces, both write the same bytes (one worker, so the
# nonces go in input order), and each decrypts the other's pages to the inputs.
export VANTRELL_TEST_FIXED_LOCK=1 VANTRELL_PASSWORD="compare pages: 密码 password"
# Only builds made with -DVANTRELL_TEST_FIXED_LOCK=ON (scripts/windows.sh makes both so) have the switch.
for cli in "$linux_cli" windows_cli; do
    if ! "$cli" encrypt --layout locked -o - - </dev/null 2>&1 >/dev/null | grep -q "VANTRELL_TEST_FIXED_LOCK is set"; then
        echo "compare-pages: $cli was built without -DVANTRELL_TEST_FIXED_LOCK=ON: locked pages cannot be compared" >&2
        exit 1
    fi
done
mkdir -p "$work/linux-locked" "$work/windows-locked" "$work/linux-unlocked" "$work/windows-unlocked"
locked_in=() locked_win=()
for f in "$work"/in/*; do locked_in+=("$f"); locked_win+=("$(windows_path "$f")"); done
"$linux_cli" encrypt --quiet --force -j 1 --layout locked -o "$work/linux-locked" "${locked_in[@]}" 2>/dev/null
windows_cli encrypt --quiet --force -j 1 --layout locked -o "$(windows_path "$work/windows-locked")" \
    "${locked_win[@]}" 2>/dev/null
if ! diff -r "$work/linux-locked" "$work/windows-locked" >/dev/null; then
    echo "compare-pages: locked pages differ" >&2
    exit 1
fi
echo "compare-pages: encrypt --layout locked: $(ls "$work/linux-locked" | wc -l) files byte-identical"
unlocked_win=()
for f in "$work"/linux-locked/*; do unlocked_win+=("$(windows_path "$f")"); done
windows_cli decrypt --quiet -o "$(windows_path "$work/windows-unlocked")" "${unlocked_win[@]}"
"$linux_cli" decrypt --quiet -o "$work/linux-unlocked" "$work"/windows-locked/*
for out in linux-unlocked windows-unlocked; do
    if ! diff -r "$work/in" "$work/$out" >/dev/null; then
        echo "compare-pages: $out: the other system's locked pages did not decrypt to the inputs" >&2
        exit 1
    fi
done
echo "compare-pages: each system decrypts the other's locked pages to the inputs"
