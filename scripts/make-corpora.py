#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the benchmark corpora, the same bytes on every run and every machine.

Usage: scripts/make-corpora.py OUTDIR [--mib N]

  gb2312.htm  a page in GB2312 bytes: markup and ASCII text mixed with double-byte characters, about a third of
              the bytes high, CR LF line ends
  ascii.htm   pure ASCII HTML, CR LF line ends
  random.bin  random bytes
  large.htm   four times gb2312.htm, for the peak-memory runs

Files that already hold the wanted size are kept, so a second run costs nothing.
"""
import argparse
import hashlib
import os
import sys


class Stream:
    """Deterministic choices drawn from SHAKE-256, independent of Python's own generators."""

    def __init__(self, seed: bytes):
        self._seed = seed
        self._block = 0
        self._bytes = b""
        self._pos = 0

    def below(self, n: int) -> int:
        if self._pos + 4 > len(self._bytes):
            self._bytes = hashlib.shake_256(self._seed + self._block.to_bytes(8, "little")).digest(1 << 16)
            self._block += 1
            self._pos = 0
        v = int.from_bytes(self._bytes[self._pos:self._pos + 4], "little")
        self._pos += 4
        return v % n

    def pick(self, items):
        return items[self.below(len(items))]


WORDS = (b"the of and to in is page table form input value class style width height color font size left right "
         b"center border margin padding list item link home news about contact search index main content footer "
         b"header menu title image text data 2026 100 12px 50% #ffffff").split()
TAGS = [b"p", b"div", b"span", b"td", b"tr", b"li", b"a", b"b", b"font", b"h2"]
PUNCT = [b". ", b", ", b"; ", b": ", b"! ", b"? ", b" - ", b" & ", b" (", b") ", b" \"", b"\" ", b" + ", b" = "]


def gb2312_chars(s: Stream, count: int) -> bytes:
    out = bytearray()
    for _ in range(count):
        if s.below(12) == 0:
            out += s.pick([b"\xa1\xa3", b"\xa3\xac", b"\xa1\xa2", b"\xa3\xba"])  # full-width punctuation
        else:
            out += bytes((0xB0 + s.below(0xD7 - 0xB0 + 1), 0xA1 + s.below(0xFE - 0xA1 + 1)))
    return bytes(out)


def ascii_text(s: Stream, words: int) -> bytes:
    out = []
    for _ in range(words):
        out.append(s.pick(WORDS))
        out.append(s.pick(PUNCT) if s.below(6) == 0 else b" ")
    return b"".join(out).rstrip()


def markup(s: Stream) -> bytes:
    tag = s.pick(TAGS)
    kind = s.below(4)
    if kind == 0:
        return b'<a href="http://www.example.com/%s/%d.htm" target="_blank">' % (s.pick(WORDS), s.below(10000))
    if kind == 1:
        return b'<%s class="%s" style="width:%dpx;color:#%06x">' % (tag, s.pick(WORDS), s.below(800),
                                                                     s.below(1 << 24))
    if kind == 2:
        return b"</%s>" % tag
    return b"<%s>" % tag


def gb2312_line(s: Stream) -> bytes:
    parts = []
    for _ in range(1 + s.below(6)):
        k = s.below(20)
        if k < 8:
            parts.append(markup(s))
        elif k < 15:
            parts.append(gb2312_chars(s, 2 + s.below(24)))
        else:
            parts.append(ascii_text(s, 1 + s.below(8)))
    return b"".join(parts) + b"\r\n"


def ascii_line(s: Stream) -> bytes:
    parts = []
    for _ in range(1 + s.below(6)):
        parts.append(markup(s) if s.below(2) == 0 else ascii_text(s, 2 + s.below(12)))
    return b"".join(parts) + b"\r\n"


def assemble(s: Stream, make_line, size: int, head: bytes, tail: bytes) -> bytes:
    # A pool of distinct lines, drawn from in a seeded order: fast, and long runs never repeat exactly.
    pool = [make_line(s) for _ in range(20000)]
    out = [head]
    total = len(head) + len(tail)
    while total < size:
        line = pool[s.below(len(pool))]
        out.append(line)
        total += len(line)
    data = b"".join(out)[: size - len(tail)] + tail
    return data


def write_if_needed(path: str, size: int, make) -> None:
    if os.path.exists(path) and os.path.getsize(path) == size:
        return
    data = make()
    assert len(data) == size
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("outdir")
    ap.add_argument("--mib", type=int, default=64, help="size of each corpus in MiB (default 64)")
    args = ap.parse_args()
    size = args.mib << 20
    os.makedirs(args.outdir, exist_ok=True)

    gb_head = b"<html>\r\n<head><meta charset=\"gb2312\"><title>\xd2\xb3\xc3\xe6</title></head>\r\n<body>\r\n"
    html_head = b"<html>\r\n<head><title>page</title></head>\r\n<body>\r\n"
    html_tail = b"</body>\r\n</html>\r\n"

    gb_path = os.path.join(args.outdir, "gb2312.htm")
    write_if_needed(gb_path, size, lambda: assemble(Stream(b"gb2312"), gb2312_line, size, gb_head, html_tail))
    write_if_needed(os.path.join(args.outdir, "ascii.htm"), size,
                    lambda: assemble(Stream(b"ascii"), ascii_line, size, html_head, html_tail))
    write_if_needed(os.path.join(args.outdir, "random.bin"), size,
                    lambda: hashlib.shake_256(b"vantrell random corpus").digest(size))

    def large() -> bytes:
        with open(gb_path, "rb") as f:
            return f.read() * 4
    write_if_needed(os.path.join(args.outdir, "large.htm"), 4 * size, large)
    return 0


if __name__ == "__main__":
    sys.exit(main())
