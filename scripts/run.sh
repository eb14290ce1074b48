#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and starts it. Without a display it shows the main job through the command-line companion.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=${VANTRELL_BUILD_DIR:-build/run}
cmake --preset run -B "$build" >/dev/null
cmake --build "$build"

# QT_QPA_PLATFORM alone is no display: offscreen would start a window nobody sees and never ends.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/ui/vantrell" "$@"
fi

echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running the command-line companion on a sample page instead."
exec bash scripts/demo.sh "$build/cli/vantrell-cli"
