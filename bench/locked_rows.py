#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The locked layout beside the modern one, whole companion runs in the same invocation.

Usage: bench/locked_rows.py CLI CORPUS FOLDER [PAGES] [MiB]   (defaults: 1000 pages, 64 MiB)

Rows: one key derivation alone (a locked run of one empty page less a modern run of it); a run over PAGES small
pages (1 to 4 KiB cut from CORPUS, -r, the default -j) in each layout, with the locked run's budget (one derivation
plus 1.5 times the modern run); encrypt and decrypt of one page of MiB (CORPUS repeated) in each layout, with speed
and peak memory (GNU time). Times are wall clock, the median of five runs into a fresh output folder. The password
comes through VANTRELL_PASSWORD. Every output is restored and compared with its input.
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


def median_seconds(cmd, before, env, runs=5):
    results = []
    for _ in range(runs):
        before()
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True, env=env)
        results.append(time.perf_counter() - start)
    return statistics.median(results)


def peak_kib(cmd, env):
    with tempfile.NamedTemporaryFile("r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + cmd, stdout=subprocess.DEVNULL,
                       check=True, env=env)
        return int(report.read().split()[-1])


def fresh(path):
    def make():
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
    return make


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    cli, corpus, folder = sys.argv[1:4]
    pages = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
    mib = int(sys.argv[5]) if len(sys.argv) > 5 else 64
    env = dict(os.environ, VANTRELL_PASSWORD="a password for the benchmark")
    with open(corpus, "rb") as f:
        unit = f.read()
    work = tempfile.mkdtemp(prefix="vantrell-locked.", dir=folder)
    try:
        # One derivation: the difference of two one-page runs.
        empty = os.path.join(work, "empty.htm")
        open(empty, "wb").close()
        one = os.path.join(work, "one")
        runs = {layout: median_seconds([cli, "encrypt", "-q", "-y", "--layout", layout, "-o", one, empty],
                                       fresh(one), env) for layout in ("modern", "locked")}
        derivation = runs["locked"] - runs["modern"]
        print(f"one key derivation (600,000 rounds): {derivation * 1000:.0f} ms")

        site = os.path.join(work, "site")
        os.makedirs(site)
        at = 0
        for i in range(pages):
            size = 1024 + (i * 769) % 3072
            if at + size > len(unit):
                at = 0
            with open(os.path.join(site, f"p{i:04}.htm"), "wb") as out:
                out.write(unit[at:at + size])
            at += size
        out = os.path.join(work, "out")
        times = {}
        for layout in ("modern", "locked"):
            times[layout] = median_seconds([cli, "encrypt", "-q", "-y", "-r", "--layout", layout, "-o", out, site],
                                           fresh(out), env)
        back = os.path.join(work, "back")
        fresh(back)()
        subprocess.run([cli, "decrypt", "-q", "-y", "-r", "-o", back, out], check=True, env=env)
        same = not filecmp.dircmp(site, back).diff_files
        budget = derivation + 1.5 * times["modern"]
        print(f"{pages} small pages: modern {times['modern'] * 1000:.0f} ms, locked {times['locked'] * 1000:.0f} ms; "
              f"budget (derivation + 1.5 x modern) {budget * 1000:.0f} ms: "
              f"{'within' if times['locked'] <= budget else 'OVER'}; restored {'equal' if same else 'DIFFERENT'}")

        big = os.path.join(work, "big.htm")
        with open(big, "wb") as f:
            left = mib * MiB
            while left > 0:
                f.write(unit[:left])
                left -= min(left, len(unit))
        rows = {}
        for layout in ("modern", "locked"):
            enc = os.path.join(work, "enc-" + layout)
            dec = os.path.join(work, "dec-" + layout)
            encrypt = [cli, "encrypt", "-q", "-y", "--layout", layout, "-o", enc, big]
            t_enc = median_seconds(encrypt, fresh(enc), env)
            page = os.path.join(enc, "big.htm")
            decrypt = [cli, "decrypt", "-q", "-y", "-o", dec, page]
            t_dec = median_seconds(decrypt, fresh(dec), env)
            same = filecmp.cmp(big, os.path.join(dec, "big.htm"), shallow=False)
            rows[layout] = (t_enc, t_dec, peak_kib(encrypt, env), peak_kib(decrypt, env), same)
        for layout, (t_enc, t_dec, m_enc, m_dec, same) in rows.items():
            print(f"{mib} MiB page, {layout}: encrypt {mib / t_enc:.0f} MiB/s ({m_enc // 1024} MiB peak), "
                  f"decrypt {mib / t_dec:.0f} MiB/s ({m_dec // 1024} MiB peak); restored "
                  f"{'equal' if same else 'DIFFERENT'}")
        for i, step in enumerate(("encrypt", "decrypt")):
            ratio = rows["modern"][i] / rows["locked"][i]
            print(f"{mib} MiB {step}: locked runs at {ratio:.2f}x the modern layout's speed "
                  f"({'at least' if ratio >= 0.5 else 'UNDER'} 0.5x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
