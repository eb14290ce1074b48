#!/usr/bin/env python3
"""Whole-process time and peak memory of vantrell-cli encrypt and decrypt on big pages, beside cp of the same file.

Usage: bench/stream_rows.py CLI CORPUS FOLDER [MiB ...]   (default sizes: 64 1024)

Each page is CORPUS repeated to the size, written into FOLDER (use a disk-backed folder: the runs end with the
outputs flushed to disk) and removed at the end with everything else made there. cp is timed on the same file in
the same run, once alone and once followed by `sync` of its copy, since cp leaves its copy in memory where the
companion's run ends with its outputs on disk. Each figure is the median of three runs. The restored page is
compared with the original.
"""
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MiB = 1 << 20


def timed(cmd):
    """Wall seconds and peak resident KiB of one command, as GNU time reads them (this script's own memory, which
    a child's figures from wait4 would include until its exec, stays out)."""
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", report.name] + cmd, stdout=subprocess.DEVNULL,
                       check=True)
        seconds, kib = report.read().split()[-2:]
    return float(seconds), int(kib)


def median_of(runs, cmd, before=None):
    results = []
    for _ in range(runs):
        if before:
            before()
        results.append(timed(cmd))
    return statistics.median(r[0] for r in results), max(r[1] for r in results)


def make_page(corpus, path, size):
    with open(corpus, "rb") as f:
        unit = f.read()
    with open(path, "wb") as out:
        left = size
        while left > 0:
            out.write(unit[:left])
            left -= min(left, len(unit))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    cli, corpus, folder = sys.argv[1:4]
    sizes = [int(s) for s in sys.argv[4:]] or [64, 1024]
    work = os.path.join(folder, "vantrell-stream-bench")
    os.makedirs(work, exist_ok=True)
    rows = []
    try:
        for mib in sizes:
            page = os.path.join(work, f"page{mib}.htm")
            enc = os.path.join(work, "enc")
            dec = os.path.join(work, "dec")
            copy = os.path.join(work, "copy.htm")
            for d in (enc, dec):
                os.makedirs(d, exist_ok=True)
            make_page(corpus, page, mib * MiB)
            subprocess.run(["sync"], check=True)

            def fresh(path):
                return lambda: os.path.exists(path) and os.remove(path)

            cp_s, cp_kib = median_of(3, ["cp", page, copy], fresh(copy))
            sync_s = []
            for _ in range(3):
                fresh(copy)()
                start = time.monotonic()
                subprocess.run(["cp", page, copy], check=True)
                subprocess.run(["sync", copy], check=True)
                sync_s.append(time.monotonic() - start)
            cp_sync_s = statistics.median(sync_s)
            enc_page = os.path.join(enc, os.path.basename(page))
            dec_page = os.path.join(dec, os.path.basename(page))
            e_s, e_kib = median_of(3, [cli, "encrypt", "--yes", "--quiet", "-o", enc, page], fresh(enc_page))
            d_s, d_kib = median_of(3, [cli, "decrypt", "--yes", "--quiet", "-o", dec, enc_page], fresh(dec_page))
            same = filecmp.cmp(page, dec_page, shallow=False)
            rows.append((mib, "encrypt", e_s, e_kib, cp_s, cp_sync_s, cp_kib, os.path.getsize(enc_page)))
            rows.append((mib, "decrypt", d_s, d_kib, cp_s, cp_sync_s, cp_kib, os.path.getsize(dec_page)))
            if not same:
                sys.exit(f"the restored {mib} MiB page differs from the original")
            for path in (page, enc_page, dec_page, copy):
                if os.path.exists(path):
                    os.remove(path)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{'page':<9}{'step':<9}{'s':>7}{'peak MiB':>10}{'cp s':>8}{'cp+sync s':>11}"
          f"{'x cp':>7}{'x cp+sync':>11}  goal")
    for mib, step, s, kib, cp_s, cp_sync_s, cp_kib, _ in rows:
        peak = kib / 1024
        goal = "peak <= 32 MiB " + ("met" if peak <= 32 else "NOT MET") + ", <= 3x cp " + \
            ("met" if s <= 3 * cp_s else "NOT MET")
        print(f"{str(mib) + ' MiB':<9}{step:<9}{s:>7.2f}{peak:>10.1f}{cp_s:>8.2f}{cp_sync_s:>11.2f}"
              f"{s / cp_s:>7.1f}{s / cp_sync_s:>11.2f}  {goal}")
    print(f"(cp's own peak: {rows[0][6] / 1024:.1f} MiB)")


if __name__ == "__main__":
    main()
