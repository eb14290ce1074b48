#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the installer as `scripts/windows.sh package` does, then runs the round-trip suite with it under Wine on a
# private screen (the window needs one).   installer-round-trip.sh BUILD_DIR SUITE.exe
set -euo pipefail
build=$1 suite=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bash "$here/../../packaging/windows/package.sh" "$build" "$out" >/dev/null
installer=$(ls "$out"/vantrell-*-setup.exe)
VANTRELL_INSTALLER="Z:${installer//\//\\}" bash "$here/wine-window-run.sh" "$suite"
