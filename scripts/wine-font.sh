#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives a Wine prefix a CJK font, so that Chinese captions, menus and message boxes are drawn rather than shown as
# boxes (screenshots, and anything that measures text). A fresh prefix has Latin fonts only, and Wine links other
# scripts into its dialog fonts only for the fonts of a Chinese Windows. This puts Debian's WenQuanYi Micro Hei
# (fonts-wqy-microhei) in the prefix's Fonts folder, links it behind the fonts dialogs and controls use, and lets it
# stand in for the Chinese fonts a program may ask for by name. Done once per prefix; run again, it does nothing.
#   scripts/wine-font.sh [PREFIX]     (default: $VANTRELL_WINEPREFIX, else build/windows/wine-prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(realpath -m "${1:-${VANTRELL_WINEPREFIX:-build/windows/wine-prefix}}")
font=${VANTRELL_CJK_FONT:-/usr/share/fonts/truetype/wqy/wqy-microhei.ttc}
face="WenQuanYi Micro Hei"
stamp=$prefix/.vantrell-cjk-font
[ -f "$stamp" ] && exit 0
[ -f "$font" ] || { echo "wine-font: $font is missing (scripts/install-deps.sh installs fonts-wqy-microhei)" >&2; exit 1; }

# wine-run.sh makes the prefix on first use; a program that is always there does it.
VANTRELL_WINEPREFIX=$prefix bash scripts/wine-run.sh cmd /c exit 0
fonts=$prefix/drive_c/windows/Fonts
mkdir -p "$fonts"
ln -sfn "$font" "$fonts/$(basename "$font")"

# A REG_MULTI_SZ value as regedit reads it: UTF-16LE, each string and the list ended by a NUL.
multi_sz() {
    printf '%s\0\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//; s/,$//'
}
link=$(multi_sz "$(basename "$font"),$face")
reg=$(mktemp --suffix=.reg)
trap 'rm -f "$reg"' EXIT
{
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
    for base in "Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI" "Arial" "Lucida Sans Unicode"; do
        printf '"%s"=hex(7):%s\r\n' "$base" "$link"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for chinese in SimSun NSimSun SimHei "Microsoft YaHei" "Microsoft YaHei UI" "Microsoft JhengHei" PMingLiU MingLiU \
                   宋体 新宋体 黑体 微软雅黑 新細明體 細明體; do
        printf '"%s"="%s"\r\n' "$chinese" "$face"
    done
} | { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE; } >"$reg"  # regedit reads UTF-16 by its byte-order mark
VANTRELL_WINEPREFIX=$prefix bash scripts/wine-run.sh regedit /S "$(VANTRELL_WINEPREFIX=$prefix bash scripts/wine-run.sh winepath -w "$reg" 2>/dev/null)"
# Each program reads the Fonts folder and these keys as it starts: the next one started sees them.
touch "$stamp"
