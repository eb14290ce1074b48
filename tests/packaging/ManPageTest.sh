#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The companion's manual page kept in the source tree is what help2man makes of this build's --help and
# --version, so the two never drift, and each option of --help has a line of its own in it.
# Usage: ManPageTest.sh MADE KEPT CLI
set -euo pipefail
made=$1
kept=$2
cli=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$made" ] || fail "no $made: build the target vantrell_packaging first"
[ -f "$kept" ] || fail "no $kept"
# help2man's own version and the month it ran in are no difference.
normal() { sed -e '/^\.\\" DO NOT MODIFY THIS FILE!/d' -e 's/^\(\.TH [^ ]* "[^"]*" \)"[^"]*"/\1"MONTH"/' "$1"; }
diff -u <(normal "$kept") <(normal "$made") >&2 ||
    fail "$kept is not what --help makes: cmake --build BUILD --target vantrell_cli_man_update, then commit it"

# An option line of --help without two spaces before its text runs the text into the option's tag.
rendered=$(MANWIDTH=200 man -l "$kept" 2>/dev/null)
options=$("$cli" --help | grep -oE -- '^ +(-[a-zA-Z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z][a-z-]*')
[ -n "$options" ] || fail "--help names no options"
for option in $options; do
    grep -qE -- "^ +(-[a-zA-Z], )?$option( [A-Z]+|\[=[A-Z]+\])?\$" <<<"$rendered" ||
        fail "the manual page runs the text of $option into its line"
done
echo "$kept is what help2man makes of --help, each option on a line of its own"
