#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How many times vantrell-cli reads its input: the bytes it reads from the input file over the file's size.

Usage: bench/read_rows.py CLI FOLDER [KiB ...]   (default sizes: 16 4096)

For each size, a page that declares no character set (ASCII, and UTF-8 with Chinese text; CR LF line ends, which every layout keeps) and one that declares
its set are written into FOLDER; each is encrypted in every layout, and each of those pages decrypted. The reads
are counted by `strace -f -y` on the read calls of the whole process (all its threads), keeping only those of the
file the step takes in. 1.00 means every byte of the input was read once. Everything made is removed at the end.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

LAYOUTS = ("classic", "modern", "locked")
READ = re.compile(r'^\d+\s+(?:read|pread64|readv|preadv|preadv2)\((\d+)<([^>]*)>.*\)\s+=\s+(\d+)')


def make_pages(folder, size):
    """The pages of about `size` bytes the rows read: (name, path)."""
    line_ascii = b"<p>The quick brown fox jumps over the lazy dog, 0123456789.</p>\r\n"
    line_utf8 = "<p>\u654f\u6377\u7684\u68d5\u8272\u72d0\u72f8\u8df3\u8fc7\u4e86\u61d2\u72d7 fox.</p>\r\n".encode()
    pages = {
        "ascii, undeclared": b"<!DOCTYPE html><html><head><title>t</title></head><body>\r\n",
        "utf-8, undeclared": b"<!DOCTYPE html><html><head><title>t</title></head><body>\r\n",
        "utf-8, declared": b'<!DOCTYPE html><html><head><meta charset="utf-8"><title>t</title></head><body>\r\n',
    }
    made = []
    for name, head in pages.items():
        line = line_ascii if name.startswith("ascii") else line_utf8
        body = head + line * max(1, (size - len(head)) // len(line)) + b"</body></html>\r\n"
        path = os.path.join(folder, name.replace(", ", "-") + ".html")
        with open(path, "wb") as f:
            f.write(body)
        made.append((name, path))
    return made


def bytes_read(cmd, path, env):
    """Bytes the process `cmd` read from `path`, counted by strace."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as log:
        subprocess.run(["strace", "-f", "-y", "-qq", "-e", "trace=read,pread64,readv,preadv,preadv2", "-o",
                        log.name] + cmd, stdout=subprocess.DEVNULL, check=True, env=env)
        real = os.path.realpath(path)
        total = 0
        for line in log:
            m = READ.match(line)
            if m and m.group(2) == real:
                total += int(m.group(3))
        return total


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, folder = sys.argv[1], sys.argv[2]
    sizes = [int(s) << 10 for s in sys.argv[3:]] or [16 << 10, 4096 << 10]
    env = dict(os.environ, VANTRELL_PASSWORD="read-rows")
    work = tempfile.mkdtemp(prefix="read-rows-", dir=folder)
    try:
        print(f"{'page':>20} {'size':>9} {'layout':>8} {'encrypt':>8} {'decrypt':>8}")
        for size in sizes:
            for name, path in make_pages(work, size):
                for layout in LAYOUTS:
                    out = os.path.join(work, layout)
                    back = os.path.join(work, layout + "-back")
                    enc = bytes_read([cli, "encrypt", "--quiet", "--yes", "--layout", layout, "-o", out, path], path,
                                     env)
                    page = os.path.join(out, os.path.basename(path))
                    dec = bytes_read([cli, "decrypt", "--quiet", "--yes", "-o", back, page], page, env)
                    with open(path, "rb") as a, open(os.path.join(back, os.path.basename(path)), "rb") as b:
                        if a.read() != b.read():
                            sys.exit(f"{name} in {layout}: the restored page differs")
                    print(f"{name:>20} {os.path.getsize(path):>9} {layout:>8} {enc / os.path.getsize(path):>8.3f} "
                          f"{dec / os.path.getsize(page):>8.3f}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
