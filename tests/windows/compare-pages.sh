#!/usr/bin/env bash
# The Windows companion (under Wine) and the Linux one, given the same inputs, must write the same bytes: each
# encrypted, each decrypted as if it were a page, and each Linux page decrypted again.
#   compare-pages.sh LINUX_CLI WINDOWS_CLI SOURCE_DIR
set -euo pipefail
linux_cli=$1 windows_cli=$2 source=$3
wine_run=$source/scripts/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"

# The fixture pages, the sample, the help source, and bytes of every kind at sizes around the read chunks.
n=0
for f in "$source"/tests/cipher/fixtures/* "$source"/resources/sample/* "$source"/help/pages/* "$source"/README.md; do
    [ -f "$f" ] || continue
    n=$((n + 1)); cp "$f" "$work/in/file$n.htm"
done
for size in 0 1 4095 262143 262145 3145735; do
    n=$((n + 1)); head -c "$size" /dev/urandom > "$work/in/file$n.htm"
done
n=$((n + 1)); for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done > "$work/in/file$n.htm"
n=$((n + 1)); printf 'a\nb\r\nc\rd\n\re\x1a\xc4\xe3 %%zz %%4 +%%2B\n' > "$work/in/file$n.htm"

windows_path() { local p=${1//\//\\}; echo "Z:$p"; }
run_both() {  # run_both DIRECTION INPUT_DIR OUTPUT_NAME
    local direction=$1 in=$2 out=$3 files=() wfiles=()
    mkdir -p "$work/linux-$out" "$work/windows-$out"
    for f in "$in"/*; do files+=("$f"); wfiles+=("$(windows_path "$f")"); done
    "$linux_cli" "$direction" --quiet -o "$work/linux-$out" "${files[@]}"
    "$wine_run" "$windows_cli" "$direction" --quiet -o "$(windows_path "$work/windows-$out")" "${wfiles[@]}"
    if ! diff -r "$work/linux-$out" "$work/windows-$out"; then
        echo "compare-pages: $direction of $in differs" >&2
        return 1
    fi
    echo "compare-pages: $direction: $(ls "$work/linux-$out" | wc -l) files byte-identical"
}
run_both encrypt "$work/in" enc
run_both decrypt "$work/in" dec
run_both decrypt "$work/linux-enc" round
