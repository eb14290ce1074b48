#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A re-run of a 10,000-page site (100 folders) with --incremental, beside `rsync -a --dry-run` of the same tree
against an up-to-date copy in the same run: nothing changed, and one page changed.

Usage: bench/rerun_rows.py CLI FOLDER [JOBS]   (JOBS: -j of the companion, default: the processors' count)

Each row is the median of nine runs, the companion and rsync taking turns. "One page changed" rewrites one page
with new bytes before each companion run, so every run finds it changed and writes it; rsync's dry run finds the
same page changed each time (it copies nothing). FOLDER should be disk-backed; everything made in it is removed.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from measure import wall_seconds

RUNS = 9
PAGES = 10_000


def make_site(root):
    body = b"<p>" + b"some text of the page, " * 120 + b"</p>\n"
    for i in range(PAGES):
        folder = os.path.join(root, f"part{i % 100:02d}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"page{i}.html"), "wb") as f:
            f.write(b"<html><head><title>page %d</title></head><body>\n" % i + body + b"</body></html>\n")


def median_pair(first, second):
    a, b = [], []
    for _ in range(RUNS):
        a.append(first())
        b.append(second())
    return statistics.median(a), min(a), max(a), statistics.median(b)


def main():
    cli, where = sys.argv[1], sys.argv[2]
    jobs = sys.argv[3] if len(sys.argv) > 3 else str(len(os.sched_getaffinity(0)))
    work = tempfile.mkdtemp(dir=where)
    try:
        site, out, copy = (os.path.join(work, name) for name in ("site", "out", "copy"))
        make_site(site)
        companion = [cli, "encrypt", "-r", "--incremental", "--quiet", "--layout", "modern", "-j", jobs,
                     "-o", out, site]
        subprocess.run(companion, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["rsync", "-a", site + "/", copy + "/"], check=True)
        rsync = ["rsync", "-a", "--dry-run", site + "/", copy + "/"]

        rows = []
        m, low, high, r = median_pair(lambda: wall_seconds(companion), lambda: wall_seconds(rsync))
        rows.append(("nothing changed", m, low, high, r))

        changed = os.path.join(site, "part07", "page507.html")
        turn = [0]

        def change():
            turn[0] += 1
            with open(changed, "ab") as f:
                f.write(b"<!-- %d -->\n" % turn[0])

        m, low, high, r = median_pair(lambda: wall_seconds(companion, before=change), lambda: wall_seconds(rsync))
        rows.append(("one page changed", m, low, high, r))

        print(f"10,000 pages of {os.path.getsize(changed) // 1024} KiB, -j {jobs}, median of {RUNS}")
        print("| re-run | companion | rsync -a --dry-run | ratio |")
        print("|---|---|---|---|")
        for name, m, low, high, r in rows:
            print(f"| {name} | {m:.3f} s ({low:.3f}-{high:.3f}) | {r:.3f} s | {m / r:.2f}x |")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
