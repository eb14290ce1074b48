#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""verify side by side: the same pages checked with 1 and with 4 workers (-j), whole companion runs.

Usage: bench/verify_rows.py CLI FOLDER [PAGES] [ROUNDS]   (defaults: 1000 pages, 3 rounds)

PAGES small pages (1 to 4 KiB of plain HTML, each its own words) are written under FOLDER and encrypted once in the
modern layout (-r); each round then runs `verify -r` over them at -j 1 and at -j 4, taking turns. Prints the median
wall clock and processor time (user + system, the browsers' included) of each, pages a second, and how many times
faster 4 workers are. Every run must find no page that
differs. Run it under `taskset -c` to give it a number of processors.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    cli, folder = sys.argv[1:3]
    pages = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    work = tempfile.mkdtemp(prefix="vantrell-verify.", dir=folder)
    try:
        site = os.path.join(work, "site")
        out = os.path.join(work, "out")
        os.makedirs(site)
        for i in range(pages):
            words = " ".join("word%d-%d" % (i, j) for j in range(60 + (i * 37) % 300))
            with open(os.path.join(site, "p%04d.html" % i), "w") as f:
                f.write("<!DOCTYPE html><title>page %d</title><h1>page %d</h1><p>%s</p>\n" % (i, i, words))
        subprocess.run([cli, "encrypt", "-q", "-r", "--layout", "modern", "-o", out, site], check=True)
        walls = {1: [], 4: []}
        cpus = {1: [], 4: []}
        for _ in range(rounds):
            for workers in walls:
                used = resource.getrusage(resource.RUSAGE_CHILDREN)
                start = time.perf_counter()
                run = subprocess.run([cli, "verify", "-r", "-j", str(workers), "-o", out, site],
                                     capture_output=True, text=True)
                walls[workers].append(time.perf_counter() - start)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpus[workers].append(after.ru_utime - used.ru_utime + after.ru_stime - used.ru_stime)
                want = "0 pages of %d show differently from their originals\n" % pages
                if run.returncode != 0 or run.stdout != want:
                    sys.exit("verify -j %d: status %d\n%s%s" % (workers, run.returncode, run.stdout, run.stderr))
        one, four = statistics.median(walls[1]), statistics.median(walls[4])
        print("%-40s %10s %12s %14s" % ("verify, %d small pages (%d processors)" % (pages, len(os.sched_getaffinity(0))),
                                        "seconds", "pages/s", "processor s"))
        for workers, wall in ((1, one), (4, four)):
            print("%-40s %10.1f %12.1f %14.1f" % ("  -j %d" % workers, wall, pages / wall,
                                                  statistics.median(cpus[workers])))
        print("%-40s %10.2fx" % ("  -j 4 against -j 1", one / four))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
