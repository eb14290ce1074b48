#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Screenshots of the Windows window under Xvfb and Wine in a Chinese locale: the main window, the open 操作 menu,
# the About box, then the window started on two pages (a DOCTYPE page and a BOM page), the warnings of their
# classic run into the prefix's desktop folder and the 已有文件 submenu, then 检查页面 midway and its result (and,
# with the bench build, the password box at 96 and 144 dpi and the gauge mid-run), as PNG files in build/shots/
# (or the folder given). Needs the Windows build (scripts/windows.sh --no-test).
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
# 检查页面 after a run of six pages, midway (its box, the gauge and panel 1) and its result, with the suite's
# stand-in browser in place of Edge (none runs under Wine), slowed to show the progress; it shows one page (b) with
# another title in quirks mode.
stand_in=$build/tests/windows/windows_browser_stand_in.exe
if [ -f "$stand_in" ]; then
    rm -rf "$pages" && mkdir -p "$pages"
    for name in a b c d e f; do
        printf '<html><head><title>%s</title></head><body><p>\xe9\xa1\xb5\xe9\x9d\xa2 %s</p></body></html>\n' \
            "$name" "$name" >"$pages/check-$name.htm"
        rm -f "$desktop/check-$name.htm"
    done
    VANTRELL_CHROMIUM="Z:${stand_in//\//\\}" VANTRELL_STAND_IN_PACE=900 VANTRELL_STAND_IN_DIFFERS=Desktop/check-b.htm \
    VANTRELL_BESIDE="
        sleep 12
        xdotool key ctrl+e; sleep 4; xdotool key Home; sleep 1; xdotool key Return; sleep 6
        xdotool key alt+o; sleep 2; xdotool key k; sleep 6
        import -window root '$shots/check-progress.png'
        sleep 16
        import -window root '$shots/check-result.png'
        xdotool key Escape; sleep 1; xdotool key alt+F4; sleep 1; xdotool key alt+F4
    " bash tests/windows/wine-window-run.sh explorer /desktop=Vantrell,1024x768 "Z:${program//\//\\}" \
        $(for name in a b c d e f; do printf '%s ' "Z:${pages//\//\\}\\check-$name.htm"; done)
fi
# The password box at 96 and 144 dots per inch (the prefix's setting, which the window and the box both follow),
# and the gauge in the middle of a run over 2,000 pages, through the window run program of the bench build
# (configure the Windows build with -DVANTRELL_BUILD_BENCH=ON); in a Chinese locale.
run=$build/bench/vantrell_window_run.exe
if [ -f "$run" ]; then
    # A prefix of their own: the suites' prefix keeps 96 dpi whatever becomes of this run.
    export LC_ALL=zh_CN.UTF-8 VANTRELL_WINDOW_PREFIX=$build/wine-prefix-shots
    for dpi in 96 144; do
        bash tests/windows/wine-window-run.sh reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
            /d $dpi /f >/dev/null 2>&1
        VANTRELL_BESIDE="
            sleep 10
            xdotool type abc; sleep 1
            import -window root '$shots/password-$dpi.png'
            xdotool key Escape
        " bash tests/windows/wine-window-run.sh explorer /desktop=Vantrell,1024x768 "Z:${run//\//\\}" --password
    done
    bash tests/windows/wine-window-run.sh reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 \
        /f >/dev/null 2>&1
    many=$(mktemp -d -p "$build")
    mkdir "$many/in" "$many/out"
    for i in $(seq 1 2000); do cp resources/sample/hello.htm "$many/in/page$i.htm"; done
    VANTRELL_BESIDE="
        sleep ${VANTRELL_MID_RUN:-8}
        import -window root '$shots/gauge-mid-run.png'
    " bash tests/windows/wine-window-run.sh explorer /desktop=Vantrell,800x600 "Z:${run//\//\\}" \
        "Z:${many//\//\\}\\in" "Z:${many//\//\\}\\out"
    rm -rf "$many"
fi
ls "$shots"
