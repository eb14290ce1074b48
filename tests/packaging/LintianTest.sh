#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package of this build passes lintian with no error and no warning. Usage: LintianTest.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/*.deb)
# Lintian's only remark as root is a note about root itself; every tag it prints is a finding.
report=$(lintian --fail-on error,warning "$deb" 2>&1) || { echo "$report"; exit 1; }
if grep -E '^[EW]: ' <<<"$report"; then exit 1; fi
# The package carries the licence and, with the window, the software centres' metadata.
contents=$(dpkg-deb -c "$deb")
grep -q ' ./usr/share/doc/vantrell/copyright$' <<<"$contents" || { echo "no copyright file in $deb"; exit 1; }
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/vantrell/copyright)
grep -q '^License: MIT$' <<<"$copyright" || { echo "the copyright file in $deb does not name MIT"; exit 1; }
if grep -q ' ./usr/bin/vantrell$' <<<"$contents"; then
    grep -q ' ./usr/share/metainfo/[^ ]*\.metainfo\.xml$' <<<"$contents" ||
        { echo "no AppStream metadata in $deb"; exit 1; }
fi
echo "lintian: $(basename "$deb") clean${report:+ ($report)}"
