#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes pages that declare no character set from Debian's own documentation: the translated manual pages that
# man-db, passwd and login install (Chinese, Japanese, Korean, French, German, Spanish), each made a small HTML page
# (its text in <pre>, no <meta charset>) and re-encoded with iconv into Big5, GBK, GB18030, Shift_JIS, EUC-JP,
# EUC-KR or windows-1252. Writes OUT/<SET>--<page>.html, and OUT/<SET>--short-<page>.html holding only one line of
# it, about too short for any detector. A page whose re-encoding is all ASCII (nothing to guess) is left out.
# Usage: undeclared-pages.sh OUT [PAGES_PER_SET]
set -euo pipefail
out=$1
per_set=${2:-8}
mkdir -p "$out"

# Manual page source to plain text: requests and font changes dropped, escapes for characters made the characters,
# what HTML would read as markup escaped.
plain() {
    zcat -f "$1" | sed -e '/^\.\\"/d' -e '/^\.\(TH\|so\|de\|ds\|nr\|if\|ie\|el\|ig\|\.\)/d' -e 's/^\.[A-Za-z]* *//' \
        -e 's/\\f[BIRP]//g' -e 's/\\f(..//g' -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\(..//g' -e 's/\\&//g' \
        -e 's/\\e/\\/g' -e 's/\\\([^ -~]\)/\1/g' -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'
}

page() { # NAME TEXT-FILE
    printf '<!DOCTYPE html>\n<html><head><title>%s</title></head>\n<body><h1>%s</h1>\n<pre>\n' "$1" "$1"
    cat "$2"
    printf '</pre>\n</body></html>\n'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# SET and the languages whose pages it can hold.
for pair in BIG5:zh_TW GBK:zh_CN GB18030:zh_CN SHIFT_JIS:ja EUC-JP:ja EUC-KR:ko WINDOWS-1252:fr:de:es; do
    set=${pair%%:*}
    langs=${pair#*:}
    made=0
    for lang in ${langs//:/ }; do
        for source in $(find "/usr/share/man/$lang" -type f -name '*.gz' 2>/dev/null | sort); do
            [ "$made" -lt "$per_set" ] || break 2
            name=$(basename "$source" .gz)
            plain "$source" > "$work/text"
            # GB18030's own: characters GBK lacks, written in four bytes (a rare CJK ideograph, a rupee sign).
            [ "$set" != GB18030 ] || printf '\n\xf0\xa0\x80\x80 \xe2\x82\xb9 \xe3\x90\x80\n' >> "$work/text"
            # Pages of a few lines say little; the rest of the set's pages will do.
            [ "$(wc -c < "$work/text")" -ge 1000 ] || continue
            page "$name" "$work/text" > "$work/utf8.html"
            iconv -c -f UTF-8 -t "$set" "$work/utf8.html" > "$work/page.html" 2>/dev/null || true
            # All ASCII is valid UTF-8: nothing is guessed.
            if iconv -f UTF-8 -t UTF-8 "$work/page.html" > /dev/null 2>&1; then continue; fi
            cp "$work/page.html" "$out/$set--$lang-$name.html"
            # Its first line of four characters beyond ASCII or more alone ("passwd - 密碼檔案").
            LC_ALL=C grep -m1 -P '(?:[^\x00-\x7F].*){12}' "$work/text" > "$work/short" || true
            page "$name" "$work/short" | iconv -c -f UTF-8 -t "$set" > "$work/short.html" 2>/dev/null || true
            iconv -f UTF-8 -t UTF-8 "$work/short.html" > /dev/null 2>&1 || cp "$work/short.html" "$out/$set--short-$lang-$name.html"
            made=$((made + 1))
        done
    done
done
