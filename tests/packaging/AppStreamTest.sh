#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed AppStream metadata: valid without the network, naming the installed desktop entry, and carrying
# this build's version as its release.   Usage: AppStreamTest.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
shopt -s nullglob
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} = 1 ] || fail "want one metainfo file in share/metainfo, found ${#metainfo[@]}"
metainfo=${metainfo[0]}
appstreamcli validate --no-net --pedantic "$metainfo" >&2 || fail "appstreamcli rejects $(basename "$metainfo")"

# The file is named after the component's id, and the launchable is an installed desktop entry.
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") is not named after its id $id"
desktop=$(sed -n 's|^ *<launchable type="desktop-id">\(.*\)</launchable>$|\1|p' "$metainfo")
[ -n "$desktop" ] && [ -f "$prefix/share/applications/$desktop" ] ||
    fail "the launchable '$desktop' is not an installed desktop entry"
# The files a file manager opens with it ("Open with") start in its input list.
grep -q "^Exec=vantrell %F\$" "$prefix/share/applications/$desktop" || fail "$desktop does not start the window on its files"

releases=$(grep -o '<release [^>]*>' "$metainfo")
grep -q "version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" <<<"$releases" ||
    fail "the release is not version $version with a date: $releases"
# Software centres hide an application without a content rating.
grep -q '<content_rating type="oars-1\.[01]"' "$metainfo" || fail "no OARS content rating"
for lang in '' ' xml:lang="zh-CN"'; do
    grep -q "<summary$lang>" "$metainfo" || fail "no summary${lang:+ in$lang}"
    grep -q "<p$lang>" "$metainfo" || fail "no description${lang:+ in$lang}"
done
echo "$(basename "$metainfo"): valid, launches $desktop, release $version"
