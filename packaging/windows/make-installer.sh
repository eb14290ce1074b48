#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Windows installer from a folder laid out as the program is installed (what the zip holds).
#   make-installer.sh STAGE OUTFILE VERSION ICON
# Needs makensis (Debian's nsis).
set -euo pipefail
stage=$(realpath "$1") outfile=$(realpath -m "$2") version=$3 icon=$(realpath "$4")
here=$(cd "$(dirname "$0")" && pwd)
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
[ -f "$stage/vantrell.exe" ] || { echo "make-installer: no vantrell.exe in $stage" >&2; exit 1; }

# Each file by name, for the install and again for the uninstall, which removes those and the folders that held
# them (deepest first), when nothing else is left in them.
(
    cd "$stage"
    find . -type f ! -name uninstall.exe | LC_ALL=C sort | while read -r f; do
        f=${f#./} dir=$(dirname "$f")
        win=${f//\//\\}
        if [ "$dir" = . ]; then echo "SetOutPath \"\$INSTDIR\""; else echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""; fi
        echo "File \"$stage/$f\""
        echo "Delete \"\$INSTDIR\\$win\"" >>"$lists/out.nsh"
    done >"$lists/in.nsh"
    find . -mindepth 1 -type d | LC_ALL=C sort -r | while read -r d; do
        d=${d#./}
        echo "RMDir \"\$INSTDIR\\${d//\//\\}\""
    done >>"$lists/out.nsh"
)
version4=$version
while [ "$(tr -cd . <<<"$version4" | wc -c)" -lt 3 ]; do version4=$version4.0; done
size_kb=$(( ($(du -sk "$stage" | cut -f1)) ))

mkdir -p "$(dirname "$outfile")"
makensis -V2 -NOCD -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DVERSION4=$version4" "-DOUTFILE=$outfile" "-DICON=$icon" "-DSIZE_KB=$size_kb" \
    "-DFILES_IN=$lists/in.nsh" "-DFILES_OUT=$lists/out.nsh" "$here/vantrell.nsi"
