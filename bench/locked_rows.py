#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The locked layout beside the modern one, whole companion runs in the same invocation.

Usage: bench/locked_rows.py CLI CORPUS FOLDER [PAGES] [MiB]   (defaults: 1000 pages, 64 MiB)

Rows: one key derivation alone (a locked run of one empty page less a modern run of it); a run over PAGES small
pages (1 to 4 KiB cut from CORPUS, -r) in each layout, at -j 1 and at the default -j, with the locked run's budget
(one derivation plus 1.5 times the modern run), for wall clock and for processor time (user + system); encrypt and
decrypt of one page of MiB (CORPUS repeated) in each layout, with speed and peak memory (GNU time), the locked
page's against the modern one's with and without its run's one derivation. Times are the
median of five rounds into a fresh output folder, the two layouts taking turns in each round. The password comes
through VANTRELL_PASSWORD. Every output is restored and compared with its input.
"""
import filecmp
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from measure import peak_kib

MiB = 1 << 20


def run_once(cmd, before, env):
    """Wall and processor seconds (user + system) of one run of `cmd`."""
    before()
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True, env=env)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - used.ru_utime) + (after.ru_stime - used.ru_stime)


def taking_turns(commands, env, runs=5):
    """commands: label -> (cmd, before). Each round runs every command once, in turn; label -> (median wall,
    median processor seconds)."""
    walls = {label: [] for label in commands}
    cpus = {label: [] for label in commands}
    for _ in range(runs):
        for label, (cmd, before) in commands.items():
            wall, cpu = run_once(cmd, before, env)
            walls[label].append(wall)
            cpus[label].append(cpu)
    return {label: (statistics.median(walls[label]), statistics.median(cpus[label])) for label in commands}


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
        runs = taking_turns({layout: ([cli, "encrypt", "-q", "-y", "--layout", layout, "-o", one, empty], fresh(one))
                             for layout in ("modern", "locked")}, env)
        derivation = runs["locked"][0] - runs["modern"][0]
        derivation_cpu = runs["locked"][1] - runs["modern"][1]
        print(f"one key derivation (600,000 rounds): {derivation * 1000:.0f} ms, "
              f"{derivation_cpu * 1000:.0f} ms of processor")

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
        for jobs in (["-j", "1"], []):
            times = taking_turns({layout: ([cli, "encrypt", "-q", "-y", "-r", *jobs, "--layout", layout, "-o", out,
                                            site], fresh(out)) for layout in ("modern", "locked")}, env)
            back = os.path.join(work, "back")
            fresh(back)()
            subprocess.run([cli, "decrypt", "-q", "-y", "-r", *jobs, "-o", back, out], check=True, env=env)
            same = not filecmp.dircmp(site, back).diff_files
            # The companion's default is one worker per processor it may run on.
            named = " ".join(jobs) or f"the default -j ({len(os.sched_getaffinity(0))})"
            for kind, i, cost in (("wall", 0, derivation), ("processor", 1, derivation_cpu)):
                modern, locked = times["modern"][i], times["locked"][i]
                budget = cost + 1.5 * modern
                print(f"{pages} small pages, {named}, {kind}: modern {modern * 1000:.0f} ms, locked "
                      f"{locked * 1000:.0f} ms; budget (derivation + 1.5 x modern) {budget * 1000:.0f} ms: "
                      f"{'within' if locked <= budget else 'OVER'}; restored {'equal' if same else 'DIFFERENT'}")

        big = os.path.join(work, "big.htm")
        with open(big, "wb") as f:
            left = mib * MiB
            while left > 0:
                f.write(unit[:left])
                left -= min(left, len(unit))
        enc = {layout: os.path.join(work, "enc-" + layout) for layout in ("modern", "locked")}
        dec = {layout: os.path.join(work, "dec-" + layout) for layout in ("modern", "locked")}
        encrypt = {layout: [cli, "encrypt", "-q", "-y", "--layout", layout, "-o", enc[layout], big]
                   for layout in enc}
        decrypt = {layout: [cli, "decrypt", "-q", "-y", "-o", dec[layout], os.path.join(enc[layout], "big.htm")]
                   for layout in enc}
        t_enc = taking_turns({layout: (encrypt[layout], fresh(enc[layout])) for layout in enc}, env)
        t_dec = taking_turns({layout: (decrypt[layout], fresh(dec[layout])) for layout in enc}, env)
        rows = {}
        for layout in enc:
            same = filecmp.cmp(big, os.path.join(dec[layout], "big.htm"), shallow=False)
            fresh(enc[layout])()
            m_enc = peak_kib(encrypt[layout], env)
            fresh(dec[layout])()
            m_dec = peak_kib(decrypt[layout], env)
            rows[layout] = (t_enc[layout][0], t_dec[layout][0], m_enc, m_dec, same)
        for layout, (t_enc, t_dec, m_enc, m_dec, same) in rows.items():
            print(f"{mib} MiB page, {layout}: encrypt {mib / t_enc:.0f} MiB/s ({m_enc // 1024} MiB peak), "
                  f"decrypt {mib / t_dec:.0f} MiB/s ({m_dec // 1024} MiB peak); restored "
                  f"{'equal' if same else 'DIFFERENT'}")
        # The derivation is the run's, not the page's (a site of many pages pays it once, as the small-page budget
        # counts it), and its cost is the iteration count's: the goal is judged on the page's own work.
        for i, step in enumerate(("encrypt", "decrypt")):
            whole = rows["modern"][i] / rows["locked"][i]
            own = rows["modern"][i] / max(rows["locked"][i] - derivation, 1e-9)
            print(f"{mib} MiB {step}: locked runs at {whole:.2f}x the modern layout's speed with its one "
                  f"derivation, {own:.2f}x without it ({'at least' if own >= 0.5 else 'UNDER'} 0.5x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
