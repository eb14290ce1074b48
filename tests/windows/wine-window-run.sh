#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program that opens windows: under Wine, on a private Xvfb screen, in a Wine prefix of its own
# ("wine-prefix-window" in the build folder) that has a CJK font. Wine makes no window without a display, and a
# prefix whose session came up headless (scripts/wine-run.sh) keeps drawing nowhere, so this prefix is only ever
# started here; its server is ended when the program is, so nothing outlives the run.
#   wine-window-run.sh PROGRAM.exe [ARGUMENTS...]
# VANTRELL_BESIDE: a shell script run on the same display while the program runs (screenshots).
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${VANTRELL_WINDOW_PREFIX:-}" ]; then
    dir=$PWD
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "wine-window-run: no build folder above $PWD" >&2; exit 2; }
    VANTRELL_WINDOW_PREFIX=$dir/wine-prefix-window
fi
wine=${VANTRELL_WINE:-/usr/lib/wine/wine64}
wineserver=$(dirname "$wine")/wineserver
# No menu entries on the host for shortcuts a program makes in its Start menu (the installer test).
export WINEPREFIX=$VANTRELL_WINDOW_PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
(
    flock 9
    # Made (and given its font) headless, then its session ended: the run below brings it up on its display.
    bash "$source_dir/scripts/wine-font.sh" "$WINEPREFIX" >/dev/null 2>&1 9>&- ||
        echo "wine-window-run: no CJK font in the prefix; Chinese text will show as boxes" >&2
    "$wineserver" -k </dev/null >/dev/null 2>&1 9>&- || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 9>&- || true
    # One run at a time in this prefix: its session belongs to one display.
    # shellcheck disable=SC2016
    xvfb-run -a -s "-screen 0 ${VANTRELL_SCREEN:-1024x768x24} -dpi ${VANTRELL_DPI:-96}" sh -c '
        [ -n "${VANTRELL_BESIDE:-}" ] && sh -c "$VANTRELL_BESIDE" &
        "$0" "$@"; status=$?
        wait
        "$(dirname "$0")/wineserver" -k </dev/null >/dev/null 2>&1
        exit $status' "$wine" "$@" 9>&-
) 9>"$WINEPREFIX.window-lock"
