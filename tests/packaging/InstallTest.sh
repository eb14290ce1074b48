#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# cmake --install into a scratch prefix: the manual pages render and name every option of --help, and bash
# completion offers those options. Usage: InstallTest.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
cli=$prefix/bin/vantrell-cli
[ -x "$cli" ] || fail "no $cli"

# Every long option that --help names appears in the manual page.
options=$("$cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help names no options"
page=$(MANWIDTH=200 man -l "$prefix/share/man/man1/vantrell-cli.1.gz" 2>/dev/null)
grep -q '^NAME' <<<"$page" || fail "the companion's manual page does not render"
for option in $options; do
    grep -qF -- "$option" <<<"$page" || fail "manual page lacks $option"
done
if [ -d "$build/ui" ]; then
    MANWIDTH=200 man -l "$prefix/share/man/man1/vantrell.1.gz" 2>/dev/null | grep -q 'vantrell-cli(1)' ||
        fail "the window's manual page does not render or does not point at vantrell-cli(1)"
fi

# Completion, as bash-completion loads it, with the installed program first on PATH.
completion=$prefix/share/bash-completion/completions/vantrell-cli
[ -f "$completion" ] || fail "no completion installed"
# Words as readline splits them: "--layout=mo" is "--layout" "=" "mo".
complete_words() {
    PATH=$prefix/bin:$PATH bash -c '
        source /usr/share/bash-completion/bash_completion
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_LINE=${COMP_LINE// = /=}; COMP_POINT=${#COMP_LINE}
        _vantrell_cli vantrell-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
offered=$(complete_words vantrell-cli encrypt --)
for option in $options; do
    grep -qxF -- "$option" <<<"$offered" || fail "completion does not offer $option (offered: $offered)"
done
# Once each, and the short spellings too.
twice=$(complete_words vantrell-cli encrypt - | sort | uniq -d)
[ -z "$twice" ] || fail "completion offers more than once: $twice"
all=$(complete_words vantrell-cli encrypt -)
for short in $("$cli" --help | grep -oE -- '^  -[A-Za-z],' | tr -d ' ,'); do
    grep -qxF -- "$short" <<<"$all" || fail "completion does not offer $short (offered: $all)"
done
[ "$(complete_words vantrell-cli de | tr '\n' ' ')" = "decrypt " ] || fail "completion does not offer decrypt"
[ "$(complete_words vantrell-cli v | tr '\n' ' ')" = "verify " ] || fail "completion does not offer verify"
# After an option that takes one of a few values, those values and no file names, in either spelling.
expect_values() {  # the values expected, then the words typed after "vantrell-cli encrypt"
    local want=$1 got
    shift
    got=$(cd "$build" && complete_words vantrell-cli encrypt "$@" | tr '\n' ' ')
    [ "$got" = "$want " ] || fail "completion after '$*' offers '$got', not '$want'"
}
expect_values "classic modern locked" --layout ""
expect_values "classic modern locked" --layout = ""
expect_values "locked" --layout l
expect_values "modern" --layout = mo
expect_values "gbk big5 shift_jis none" --charset ""
expect_values "gbk big5 shift_jis none" --charset = ""
expect_values "big5" --charset b
echo "installed manual pages and completion name all ${options//$'\n'/ }"
