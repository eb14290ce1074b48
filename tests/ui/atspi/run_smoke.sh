#!/bin/sh
# SPDX-License-Identifier: MIT
# Starts the real program on its own X server, window manager, session bus and accessibility bus, and reads its
# window the way a screen reader does (read_window.py). Nothing of the user's session is touched.
# Usage: run_smoke.sh PROGRAM    Exit 77 (skipped) when a tool is missing: scripts/install-deps.sh brings them.
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb openbox dbus-run-session xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    command -v "$tool" >/dev/null 2>&1 || { echo "atspi smoke: $tool is missing" >&2; exit 77; }
done
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null \
    || { echo "atspi smoke: python3-gi or gir1.2-atspi-2.0 is missing" >&2; exit 77; }

work=$(mktemp -d)
xvfb=
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
# The buses' sockets and any settings file land in the temporary folder, never in the user's.
export HOME="$work" XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
unset WAYLAND_DISPLAY

# -displayfd picks a free display number and tells it once the server is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "atspi smoke: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"

dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately --a11y=1 >/dev/null 2>&1 &
    # A window mapped before the window manager runs is never made active, and then it sees no pointer come in.
    # On a busy machine the new display may turn the window manager away ("Failed to open the display"): the
    # display is first asked to answer a client, and the manager started again, up to three times. The desktop
    # number exists once it is up.
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    tries=0
    while :; do
        openbox >"$3/openbox.log" 2>&1 &
        wm=$!
        waited=0
        while ! xdotool get_desktop >/dev/null 2>&1 && kill -0 $wm 2>/dev/null && [ $waited -lt 100 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        tries=$((tries + 1))
        kill -0 $wm 2>/dev/null || [ $tries -ge 3 ] || continue
        break
    done
    sleep 0.5
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$1" >"$3/program.log" 2>&1 &
    program=$!
    status=0
    /usr/bin/python3 "$2/read_window.py" || status=$?
    kill $program 2>/dev/null
    [ $status -eq 0 ] || cat "$3/program.log" "$3/openbox.log" >&2
    exit $status
' smoke "$program" "$here" "$work"
