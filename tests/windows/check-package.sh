#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip: the program (a 64-bit PE that needs no DLL but the system's), its README and the licence
# notices of what is linked in.   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip=$work/vantrell-cli-$version-win64.zip
[ -f "$zip" ] || { echo "check-package: no $zip" >&2; exit 1; }
unzip -q "$zip" -d "$work/unpacked"
top=$work/unpacked/vantrell-cli-$version-win64
status=0
for f in vantrell-cli.exe README-vantrell-cli.txt licences/mingw-w64-runtime-and-winpthreads.txt \
         licences/gcc-libstdc++-libgcc.txt licences/CLI11.txt; do
    [ -s "$top/$f" ] || { echo "check-package: $f missing or empty" >&2; status=1; }
done
file "$top/vantrell-cli.exe" | grep -q 'PE32+ executable (console) x86-64' ||
    { echo "check-package: not a 64-bit console PE: $(file "$top/vantrell-cli.exe")" >&2; status=1; }
# Only DLLs every Windows has; the C, C++ and thread runtimes must be inside the program.
dlls=$(x86_64-w64-mingw32-objdump -p "$top/vantrell-cli.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
echo "check-package: DLLs: $(echo $dlls)"
for dll in $dlls; do
    case "$dll" in
        kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | ucrtbase.dll | api-ms-win-*) ;;
        *) echo "check-package: needs $dll, which a clean Windows lacks" >&2; status=1 ;;
    esac
done
grep -q 'vantrell-cli encrypt' "$top/README-vantrell-cli.txt" || { echo "check-package: README lacks usage" >&2; status=1; }
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$top/licences/gcc-libstdc++-libgcc.txt" ||
    { echo "check-package: no runtime library exception text" >&2; status=1; }
grep -q '^MIT License' "$top/NOTICES.txt" || { echo "check-package: no NOTICES.txt with the program's licence" >&2; status=1; }
exit $status
