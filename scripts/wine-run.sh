#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine with a prefix that is made once and then reused: Wine's first start in a
# fresh prefix takes several seconds. The prefix is $VANTRELL_WINEPREFIX, else "wine-prefix" in the current
# folder's build tree (ctest runs tests from inside the build folder). No display is needed.
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
wine=${VANTRELL_WINE:-/usr/lib/wine/wine64}
if [ -z "${VANTRELL_WINEPREFIX:-}" ]; then
    dir=$PWD
    while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
    [ -f "$dir/CMakeCache.txt" ] || { echo "wine-run: no build folder above $PWD; set VANTRELL_WINEPREFIX" >&2; exit 2; }
    VANTRELL_WINEPREFIX=$dir/wine-prefix
fi
export WINEPREFIX=$VANTRELL_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
if [ ! -f "$WINEPREFIX/.vantrell-ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -f "$WINEPREFIX/.vantrell-ready" ]; then
            "$wine" wineboot -i >/dev/null 2>&1
            touch "$WINEPREFIX/.vantrell-ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi
# Wine's server and the session's own programs (services, devices) outlive the program; started by it they
# would inherit our output and hold the pipe of whoever reads it (ctest) open until they end. So they are
# started here, detached, and kept up between short runs. A server already up makes this one leave at once
# with a failure status. Under the lock: a program started while another run's session is still coming up
# failed at once with no output (seen once in a suite of parallel tests).
(
    flock 9
    # The lock's descriptor is closed for them: the server and the session outlive this and would hold it.
    if "$(dirname "$wine")/wineserver" -p30 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.session-lock"
exec "$wine" "$@"
