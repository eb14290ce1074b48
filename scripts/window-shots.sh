#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the Windows window under Xvfb and Wine in a Chinese locale: the main window, the open 操作 menu,
# the About box, then the window started on two pages (a DOCTYPE page and a BOM page), the warnings of their
# classic run into the prefix's desktop folder and the 已有文件 submenu, as PNG files in build/shots/ (or the
# folder given). Needs the Windows build (scripts/windows.sh --no-test).
#   scripts/window-shots.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh screenshot windows >/dev/null || exit 1
build=$(realpath -m "${VANTRELL_WINDOWS_BUILD_DIR:-build/windows}")
shots=$(realpath -m "${1:-build/shots}")
program=$build/winui/vantrell.exe
[ -f "$program" ] || { echo "window-shots: build $program first (scripts/windows.sh --no-test, the windows preset)" >&2; exit 1; }
mkdir -p "$shots"
export VANTRELL_WINDOW_PREFIX=$build/wine-prefix-window LANG=zh_CN.UTF-8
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

pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
printf '<!DOCTYPE html>\n<p>\xe6\xa0\x87\xe5\x87\x86</p>\n' >"$pages/doctype.htm"
printf '\xef\xbb\xbf<p>mark</p>\n' >"$pages/bom.htm"
desktop=$VANTRELL_WINDOW_PREFIX/drive_c/users/$(id -un)/Desktop
rm -f "$desktop/doctype.htm" "$desktop/bom.htm"
# The folder chooser opens at its top, the desktop folder, which Enter takes.
VANTRELL_BESIDE="
    sleep 12
    xdotool key ctrl+e; sleep 4; xdotool key Home; sleep 1; xdotool key Return; sleep 5
    import -window root '$shots/run-warnings.png'
    xdotool key Escape; sleep 2
    xdotool key alt+o; sleep 2; xdotool key Up; sleep 1; xdotool key Right; sleep 2
    import -window root '$shots/menu-existing-files.png'
    xdotool key Escape Escape Escape; sleep 1; xdotool key alt+F4; sleep 1; xdotool key alt+F4
" bash tests/windows/wine-window-run.sh explorer /desktop=Vantrell,800x600 "Z:${program//\//\\}" \
    "Z:${pages//\//\\}\\doctype.htm" "Z:${pages//\//\\}\\bom.htm"
ls "$shots"
