#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's command that builds the Debian package, run as it stands (in a scratch folder): it must build
# only what ships (no test program), print no compiler warning, and leave the package.
#   ReadmePackageTest.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# The backquoted command after "build the package with", joined across the README's line break.
command=$(tr '\n' ' ' < "$source/README.md" | grep -oE 'build the package with `[^`]*`' | head -1 |
          sed -e 's/^build the package with `//' -e 's/`$//' -e 's/  */ /g')
[ -n "$command" ] || fail "no package command in README.md"
echo "\$ $command"
command=${command//build\/release/$work\/release}
(cd "$source" && CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2} bash -c "$command") > "$work/log" 2>&1 ||
    { tail -20 "$work/log"; fail "the command failed"; }
grep -n 'warning:' "$work/log" && fail "the build printed warnings"
ls "$work"/release/vantrell_*.deb > /dev/null 2>&1 || fail "no package was made"
tests=$(find "$work/release" -path '*/tests/*' -type f -executable -name '*test*' | head -3)
[ -z "$tests" ] || fail "the package build made test programs too: $tests"
echo "the package built with no warning and no test program ($(grep -c '^\[' "$work/log") steps)"
