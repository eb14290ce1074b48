#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# vantrell.exe is a 64-bit window program (no console) that needs no DLL beside it: it may import only DLLs every
# Windows has.
#   check-window-program.sh PROGRAM.exe
set -euo pipefail
program=$1
description=$(file -b "$program")
case "$description" in
    *"PE32+ executable (GUI) x86-64"*) ;;
    *) echo "not a 64-bit window program: $description" >&2; exit 1 ;;
esac
system_dlls="kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll shlwapi.dll ole32.dll msvcrt.dll advapi32.dll bcrypt.dll"
status=0
while read -r dll; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    case " $system_dlls " in
        *" $lower "*) ;;
        *) echo "imports $dll, which is not a system DLL" >&2; status=1 ;;
    esac
done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
exit $status
