#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build, the tests and the program need, and only those still missing.
# Safe to run again and again. As root it calls apt-get directly, otherwise through sudo.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    libgtest-dev libgmock-dev libbenchmark-dev
    libcli11-dev
    # the companion's project file (header-only, as CLI11)
    libtomlplusplus-dev
    # the fast hash of the output folder's manifest (compiled in from its header)
    libxxhash-dev
    # the locked layout's cipher and key derivation: the system's OpenSSL libcrypto
    libssl-dev
    strace
    qt6-base-dev qt6-translations-l10n
    fonts-wqy-microhei
    fp-utils-3.2.2
    help2man bash-completion lintian
    xvfb xauth openbox dbus xdotool at-spi2-core python3-gi gir1.2-atspi-2.0
    libglib2.0-dev
    # the screenshots vantrell-cli verify compares
    libpng-dev
    # the character set of a page that declares none
    libuchardet-dev
    # the browser stage of the tests (headless): Chromium; Firefox over its WebDriver BiDi; WebKitGTK's
    # MiniBrowser through WebKitWebDriver, on an Xvfb display (xvfb above)
    chromium firefox-esr webkit2gtk-driver
)
# Extra sets a caller may ask for: "fuzz" (clang with libFuzzer), "screenshot" (Xvfb, ImageMagick, xdotool),
# "measure" (python3, GNU time and rsync, for the benchmark and scale scripts), "windows" (MinGW-w64 and Wine, for
# scripts/windows.sh; nsis for its installer).
for extra in "$@"; do
    case "$extra" in
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        screenshot) packages+=(xvfb xauth imagemagick xdotool) ;;
        measure) packages+=(python3 time rsync) ;;
        windows) packages+=(g++-mingw-w64-x86-64-posix wine64 ccache file unzip fonts-wqy-microhei xvfb xauth nsis) ;;
        *) echo "install-deps: unknown set '$extra'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "install-deps: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
