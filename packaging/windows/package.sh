#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The two Windows packages from a Windows build: the zip (CPack) and the installer made from that zip's files.
#   package.sh BUILD_DIR OUT_DIR   ->   OUT_DIR/vantrell-VERSION-win64.zip, OUT_DIR/vantrell-VERSION-setup.exe
set -euo pipefail
build=$(realpath "$1") out=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ -n "$version" ] || { echo "package: no version in $build/CPackConfig.cmake" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$out"
cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/cpack" >/dev/null
zip=vantrell-$version-win64.zip
mv "$work/cpack/$zip" "$out/$zip"
unzip -q "$out/$zip" -d "$work/unpacked"
bash "$here/make-installer.sh" "$work/unpacked/vantrell-$version-win64" "$out/vantrell-$version-setup.exe" "$version" \
    "$build/winres/vantrell.ico"
echo "$out/$zip"
echo "$out/vantrell-$version-setup.exe"
