#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the Windows window under Xvfb and Wine: the main window, the open 操作 menu and the About box,
# as PNG files in build/shots/ (or the folder given). Needs the Windows build (scripts/windows.sh --no-test).
#   scripts/window-shots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh screenshot windows >/dev/null || exit 1
build=$(realpath -m "${VANTRELL_WINDOWS_BUILD_DIR:-build/windows}")
shots=$(realpath -m "${1:-build/shots}")
program=$build/winui/vantrell.exe
[ -f "$program" ] || { echo "window-shots: build $program first (scripts/windows.sh --no-test, the windows preset)" >&2; exit 1; }
mkdir -p "$shots"
export VANTRELL_WINDOW_PREFIX=$build/wine-prefix-window
# The window suite's runner, in a Wine desktop of its own (there is no window manager to draw title bars), with a script beside the program that presses keys and takes the pictures.
VANTRELL_BESIDE="
    sleep 12
    import -window root '$shots/main-window.png'
    xdotool key alt+o; sleep 2; xdotool key Down; sleep 1
    import -window root '$shots/menu-operate.png'
    xdotool key Escape Escape; sleep 1
    xdotool key alt+h; sleep 1; xdotool key a; sleep 3
    import -window root '$shots/about-box.png'
    xdotool key alt+F4; sleep 1; xdotool key alt+F4
" bash tests/windows/wine-window-run.sh explorer /desktop=Vantrell,800x600 "Z:${program//\//\\}"
ls "$shots"
