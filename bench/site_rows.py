#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whole-process time of vantrell-cli on many small pages and on 20 big ones, beside cp of the same files in the
same run, and its peak memory on a tree of many pages beside its largest page.

Usage: bench/site_rows.py CLI FOLDER [JOBS ...]   (default: the processors' count, and 1)

FOLDER must be disk-backed (not /dev/shm or another tmpfs, where a flush costs nothing): the companion's run ends
with its outputs on disk. Rows:
- 1,000 pages of 6-10 KB as FILE arguments (`encrypt --yes --quiet -o OUT FILES`) beside `cp FILES OUT/`, and
  the same pages as a folder (`encrypt -r`) beside `cp -r`; each the median of nine runs into a fresh folder, the
  companion and cp taking turns.
- 20 pages of 4 MiB as FILE arguments beside `cp` (goal: 3x), the same way.
- peak resident memory of `encrypt -r` over 10,000 pages (100 folders) whose largest is 64 KiB, beside the largest
  page (the goal: no more than it plus a few MiB).
Everything made in FOLDER is removed at the end.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

from measure import peak_kib, wall_seconds

GOAL_SMALL = 1.5
GOAL_BIG = 3.0
RUNS = 9


def page_bytes(rng, size):
    """An HTML page of about `size` bytes: markup, ASCII text and GB2312-like double-byte text."""
    parts = [b"<html><head><meta charset=\"gb2312\"><title>page</title></head><body>\n"]
    length = len(parts[0])
    while length < size:
        if rng.random() < 0.5:
            chunk = b"<p class=\"t\">" + bytes(rng.choice(b"abcdefghij klmnop") for _ in range(40)) + b"</p>\n"
        else:
            chunk = b"<p>" + bytes(v for _ in range(20) for v in (rng.randint(0xB0, 0xF7), rng.randint(0xA1, 0xFE))) \
                + b"</p>\n"
        parts.append(chunk)
        length += len(chunk)
    return b"".join(parts)[:size]


def make_pages(folder, count, sizes, rng, per_folder=None):
    paths = []
    for i in range(count):
        sub = folder if per_folder is None else os.path.join(folder, f"d{i // per_folder}")
        os.makedirs(sub, exist_ok=True)
        path = os.path.join(sub, f"page{i}.html")
        with open(path, "wb") as f:
            f.write(page_bytes(rng, sizes(i)))
        paths.append(path)
    return paths


def run_fresh(cmd_of, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # The last run's removal is the file system's work to flush, not the next run's.
    os.sync()
    return wall_seconds(cmd_of(out))


def medians_side_by_side(cmds_of, out, runs=RUNS):
    """Median wall time of each command, run in turns (the first to go changing each round) into a fresh folder, so
    that a change in the machine's load over the rounds falls on all of them alike."""
    times = [[] for _ in cmds_of]
    for round_ in range(runs):
        for k in range(len(cmds_of)):
            i = (k + round_) % len(cmds_of)
            times[i].append(run_fresh(cmds_of[i], out))
    shutil.rmtree(out, ignore_errors=True)
    return [statistics.median(t) for t in times]


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, folder = sys.argv[1:3]
    jobs = [int(j) for j in sys.argv[3:]] or [os.cpu_count() or 1, 1]
    work = tempfile.mkdtemp(prefix="vantrell-site-bench-", dir=folder)
    rng = random.Random(12)
    try:
        site = os.path.join(work, "site")
        pages = make_pages(site, 1000, lambda i: rng.randint(6000, 10000), rng)
        subprocess.run(["sync"], check=True)
        out = os.path.join(work, "out")
        # Warm the cache and the program once.
        medians_side_by_side([lambda o: ["cp"] + pages + [o],
                              lambda o: [cli, "encrypt", "--yes", "--quiet", "-o", o] + pages], out, runs=1)
        rows = []
        for j in jobs:
            cp_files, files = medians_side_by_side(
                [lambda o: ["cp"] + pages + [o],
                 lambda o: [cli, "encrypt", "--yes", "--quiet", "-j", str(j), "-o", o] + pages], out)
            cp_tree, tree = medians_side_by_side(
                [lambda o: ["cp", "-r", site, o + "/site"],
                 lambda o: [cli, "encrypt", "-r", "--yes", "--quiet", "-j", str(j), "-o", o, site]], out)
            rows.append((f"1,000 pages as FILEs, -j {j}", files, cp_files, GOAL_SMALL))
            rows.append((f"1,000 pages as a folder, -j {j}", tree, cp_tree, GOAL_SMALL))

        # Big pages: a page's worth of text repeated, each page its own.
        bigs = []
        os.makedirs(os.path.join(work, "big4"))
        for i in range(20):
            unit = page_bytes(rng, 64 << 10)
            bigs.append(os.path.join(work, "big4", f"page{i}.html"))
            with open(bigs[-1], "wb") as f:
                f.write(unit * 64)
        subprocess.run(["sync"], check=True)
        medians_side_by_side([lambda o: [cli, "encrypt", "--yes", "--quiet", "-o", o] + bigs], out, runs=1)
        for j in jobs:
            cp_big, big_files = medians_side_by_side(
                [lambda o: ["cp"] + bigs + [o],
                 lambda o: [cli, "encrypt", "--yes", "--quiet", "-j", str(j), "-o", o] + bigs], out)
            rows.append((f"20 pages of 4 MiB as FILEs, -j {j}", big_files, cp_big, GOAL_BIG))

        big = os.path.join(work, "big")
        largest = 64 << 10
        make_pages(big, 10000, lambda i: largest if i == 5000 else rng.randint(1000, 8000), rng, per_folder=100)
        memory = []
        for j in jobs:
            shutil.rmtree(out, ignore_errors=True)
            memory.append((j, peak_kib([cli, "encrypt", "-r", "--yes", "--quiet", "-j", str(j), "-o", out, big])))
        one = peak_kib([cli, "encrypt", "--yes", "--quiet", "-o", out, os.path.join(big, "d50", "page5000.html")])
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{'run':<38}{'s':>7}{'cp s':>8}{'x cp':>7}  goal")
    for name, s, cp, goal in rows:
        print(f"{name:<38}{s:>7.3f}{cp:>8.3f}{s / cp:>7.2f}  <= {goal}x cp {'met' if s <= goal * cp else 'NOT MET'}")
    for j, kib in memory:
        print(f"peak memory, 10,000 pages (largest 64 KiB), -j {j}: {kib / 1024:.1f} MiB; "
              f"the largest page alone: {one / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
