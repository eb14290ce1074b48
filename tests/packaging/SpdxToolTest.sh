#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/spdx.py on a scratch tree: --check lists exactly the files that lack the licence line, a run puts it
# where each kind of file allows, a second run changes nothing, and build output, third-party code, test inputs
# and generated files stay as they are.   Usage: SpdxToolTest.sh SPDX_PY
set -euo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/tree want=$work/want
fail() { echo "FAIL: $*" >&2; exit 1; }

# One file: its path, what it holds, what it must hold after a run (printf %b escapes).
file_case() {
    mkdir -p "$(dirname "$tree/$1")" "$(dirname "$want/$1")"
    printf '%b' "$2" >"$tree/$1"
    printf '%b' "$3" >"$want/$1"
    if [ "$2" != "$3" ]; then echo "$1" >>"$work/lacking"; fi
}
cc='// SPDX-License-Identifier: MIT\n'
sh='# SPDX-License-Identifier: MIT\n'
file_case a.cpp                '#pragma once\n'                      "$cc#pragma once\n"
file_case crlf.h               '#pragma once\r\nint x;\r\n'          '// SPDX-License-Identifier: MIT\r\n#pragma once\r\nint x;\r\n'
file_case bom.cpp              '\xef\xbb\xbfint x;\n'                "\\xef\\xbb\\xbf${cc}int x;\\n"
file_case cmake/Version.h.in   '#define V "@V@"\n'                   "$cc#define V \"@V@\"\\n"
file_case .ci/run              '#!/usr/bin/env bash\nset -e\n'       "#!/usr/bin/env bash\\n${sh}set -e\\n"
file_case bare.sh              '#!/bin/sh'                           "#!/bin/sh\\n$sh"
file_case tool.py              '#!/usr/bin/env python3\n# -*- coding: utf-8 -*-\nx = 1\n' \
                               "#!/usr/bin/env python3\\n# -*- coding: utf-8 -*-\\n${sh}x = 1\\n"
file_case lib/CMakeLists.txt   'add_library(x)\n'                    "${sh}add_library(x)\\n"
file_case app.desktop          '[Desktop Entry]\n'                   "$sh[Desktop Entry]\\n"
file_case help/page.html       '<!DOCTYPE html>\n<html>\n'           '<!DOCTYPE html>\n<!-- SPDX-License-Identifier: MIT -->\n<html>\n'
file_case help/plain.html      '<html>\n'                            '<!-- SPDX-License-Identifier: MIT -->\n<html>\n'
file_case meta.xml.in          '<?xml version="1.0"?>\n<c/>\n'       '<?xml version="1.0"?>\n<!-- SPDX-License-Identifier: MIT -->\n<c/>\n'
file_case help/help.css        'body {}\n'                           '/* SPDX-License-Identifier: MIT */\nbody {}\n'
file_case man/tool.1           '.TH TOOL 1\n'                        '.\\" SPDX-License-Identifier: MIT\n.TH TOOL 1\n'
# Already carrying a licence line (ours or another), or not ours to change.
for kept in has.sh:'#!/bin/sh\n# SPDX-License-Identifier: MIT\necho\n' \
            other.h:'// SPDX-License-Identifier: BSD-3-Clause\nint y;\n' \
            build/dev/gen.cpp:'int z;\n' build-win/gen.h:'int z;\n' out/x.py:'x = 1\n' \
            mine/CMakeCache.txt:'X:BOOL=ON\n' mine/moc_gen.cpp:'int m;\n' \
            third_party/lib/lib.h:'int t;\n' vendor/v.cpp:'int v;\n' \
            tests/page/fixtures/page.htm:'<html>\n' fuzz/corpus/FuzzX/seed.html:'<p>\n' \
            resources/sample/hello.htm:'<html>\n' packaging/vantrell-cli.1:'.TH X 1\n' \
            README.md:'# Title\n' resources/pic.xpm:'/* XPM */\n' notes.txt:'text\n'; do
    file_case "${kept%%:*}" "${kept#*:}" "${kept#*:}"
done
ln -s ../a.cpp "$tree/lib/link.cpp"
ln -s ../a.cpp "$want/lib/link.cpp"

cp -a "$tree" "$work/before"
status=0
listed=$(python3 "$tool" --check "$tree" 2>/dev/null) || status=$?
[ "$status" = 1 ] || fail "--check exits $status on files that lack the line, not 1"
diff -u <(sort "$work/lacking") <(sort <<<"$listed") >&2 || fail "--check lists other files than those lacking the line"
diff -r "$tree" "$want" >/dev/null 2>&1 && fail "the scratch tree holds nothing to change"
diff -r "$tree" "$work/before" >&2 || fail "--check changed files"

python3 "$tool" "$tree" >/dev/null
diff -r "$tree" "$want" >&2 || fail "a run does not give the expected files"
again=$(python3 "$tool" "$tree")
[ -z "$again" ] || fail "a second run changes files again: $again"
diff -r "$tree" "$want" >&2 || fail "a second run changes the files"
python3 "$tool" --check "$tree" >/dev/null || fail "--check fails after a run"
echo "spdx.py: $(wc -l <"$work/lacking") files given the line, the others left alone, a second run a no-op"
