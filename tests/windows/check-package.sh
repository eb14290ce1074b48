#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows zip, made as a user makes it: the window and the companion (64-bit PEs that need no DLL but the
# system's), the help file when the build makes one, the companion's README, the program's licence when the
# source has one, and the licence notices of what is linked in.   check-package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
zip=$work/vantrell-$version-win64.zip
[ -f "$zip" ] || { echo "check-package: no $zip" >&2; exit 1; }
unzip -q "$zip" -d "$work/unpacked"
top=$work/unpacked/vantrell-$version-win64
status=0
expected=(vantrell.exe vantrell-cli.exe README-vantrell-cli.txt licences/mingw-w64-runtime-and-winpthreads.txt
          licences/gcc-libstdc++-libgcc.txt licences/CLI11.txt NOTICES.txt)
[ -f "$build/help/Help.chm" ] && expected+=(Help.chm)
for licence in "$source_dir"/LICENSE*; do
    [ -f "$licence" ] || continue
    name=$(basename "$licence")
    [[ $name == *.* ]] || name=$name.txt
    expected+=("$name")
done
for f in "${expected[@]}"; do
    [ -s "$top/$f" ] || { echo "check-package: $f missing or empty" >&2; status=1; }
done
echo "check-package: holds ${expected[*]}"
# Nothing else: a file that slipped in (a test program, a build leftover) would ship to every user.
extra=$(cd "$top" && find . -type f | sed 's|^\./||' | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$extra" ] || { echo "check-package: not expected: $extra" >&2; status=1; }

file "$top/vantrell-cli.exe" | grep -q 'PE32+ executable (console) x86-64' ||
    { echo "check-package: not a 64-bit console PE: $(file "$top/vantrell-cli.exe")" >&2; status=1; }
file "$top/vantrell.exe" | grep -q 'PE32+ executable (GUI) x86-64' ||
    { echo "check-package: not a 64-bit window PE: $(file "$top/vantrell.exe")" >&2; status=1; }
# Only DLLs every Windows has; the C, C++ and thread runtimes must be inside the programs.
for program in vantrell-cli.exe vantrell.exe; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$top/$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
    echo "check-package: $program needs $(echo $dlls)"
    for dll in $dlls; do
        case "$dll" in
            kernel32.dll | msvcrt.dll | shell32.dll | user32.dll | advapi32.dll | ucrtbase.dll | api-ms-win-*) ;;
            gdi32.dll | comctl32.dll | comdlg32.dll | shlwapi.dll | ole32.dll | bcrypt.dll) ;;
            *) echo "check-package: $program needs $dll, which a clean Windows lacks" >&2; status=1 ;;
        esac
    done
done
grep -q 'vantrell-cli encrypt' "$top/README-vantrell-cli.txt" || { echo "check-package: README lacks usage" >&2; status=1; }
# Written for Windows: Edge, no Debian package to install, no link to a page the zip does not hold.
grep -q 'Microsoft Edge' "$top/README-vantrell-cli.txt" || { echo "check-package: README names no Edge" >&2; status=1; }
if grep -nE "apt install|Debian|taskset|\]\([^)]*\)" "$top/README-vantrell-cli.txt" >&2; then
    echo "check-package: README speaks of Linux or links a page not shipped" >&2
    status=1
fi
grep -q 'GCC RUNTIME LIBRARY EXCEPTION' "$top/licences/gcc-libstdc++-libgcc.txt" ||
    { echo "check-package: no runtime library exception text" >&2; status=1; }
grep -q '^MIT License' "$top/NOTICES.txt" || { echo "check-package: no NOTICES.txt with the program's licence" >&2; status=1; }
exit $status
