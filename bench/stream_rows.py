#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Whole-process time and peak memory of vantrell-cli encrypt and decrypt on big pages, beside cp of the same file.

Usage: bench/stream_rows.py CLI CORPUS FOLDER [MiB ...]   (default sizes: 64 1024)

Each page is CORPUS repeated to the size, written into FOLDER (use a disk-backed folder: the runs end with the
outputs flushed to disk) and removed at the end with everything else made there. Each step is set beside cp of
its own input (the page for encrypt, the encrypted page for decrypt) in the same run, once alone and once followed
by `sync` of its copy, since cp leaves its copy in memory where the companion's run ends with its outputs on disk.
The last column is what that alone costs: cp and `sync` of the step's own output, whose bytes the run has to put
on the disk before it says it is done, against cp of the input.
Times are wall clock around the process, the median of five runs, each into a fresh output; peak memory is GNU
time's reading of one more run. The restored page is compared with the original.
"""
import filecmp
import os
import shutil
import statistics
import subprocess
import sys

from measure import peak_kib, wall_seconds

MiB = 1 << 20


def median_seconds(cmd, before, runs=5):
    """Median wall seconds of `cmd` (a list, or a shell line), `before` run ahead of each run and not timed."""
    return statistics.median(wall_seconds(cmd, before) for _ in range(runs))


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

            def floor(source, output):
                """cp of `source`, alone and followed by sync of the copy, and cp and sync of `output`."""
                def synced(path):
                    return median_seconds(f"cp '{path}' '{copy}' && sync '{copy}'", fresh(copy))
                return median_seconds(["cp", source, copy], fresh(copy)), synced(source), synced(output)

            enc_page = os.path.join(enc, os.path.basename(page))
            dec_page = os.path.join(dec, os.path.basename(page))
            encrypt = [cli, "encrypt", "--yes", "--quiet", "-o", enc, page]
            decrypt = [cli, "decrypt", "--yes", "--quiet", "-o", dec, enc_page]
            e_s = median_seconds(encrypt, fresh(enc_page))
            e_kib = peak_kib(encrypt)
            d_s = median_seconds(decrypt, fresh(dec_page))
            fresh(dec_page)()
            d_kib = peak_kib(decrypt)
            rows.append((mib, "encrypt", e_s, e_kib, *floor(page, enc_page)))
            rows.append((mib, "decrypt", d_s, d_kib, *floor(enc_page, dec_page)))
            same = filecmp.cmp(page, dec_page, shallow=False)
            if not same:
                sys.exit(f"the restored {mib} MiB page differs from the original")
            for path in (page, enc_page, dec_page, copy):
                if os.path.exists(path):
                    os.remove(path)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"{'page':<9}{'step':<9}{'s':>7}{'peak MiB':>10}{'cp s':>8}{'cp+sync s':>11}"
          f"{'x cp':>7}{'x cp+sync':>11}  goal{'':<38}{'output to disk: x cp':>21}")
    for mib, step, s, kib, cp_s, cp_sync_s, out_sync_s in rows:
        peak = kib / 1024
        goal = "peak <= 32 MiB " + ("met" if peak <= 32 else "NOT MET") + ", <= 3x cp " + \
            ("met" if s <= 3 * cp_s else "NOT MET")
        print(f"{str(mib) + ' MiB':<9}{step:<9}{s:>7.3f}{peak:>10.1f}{cp_s:>8.3f}{cp_sync_s:>11.3f}"
              f"{s / cp_s:>7.1f}{s / cp_sync_s:>11.2f}  {goal:<42}{out_sync_s:>8.3f} s {out_sync_s / cp_s:>4.1f}")


if __name__ == "__main__":
    main()
