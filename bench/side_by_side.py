#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of vantrell-cli side by side in one run, beside cp and cp + sync of the same files.

Usage: bench/side_by_side.py BEFORE_CLI AFTER_CLI CORPUS FOLDER [ROUNDS]

FOLDER must be disk-backed. Each round runs every command of a row once, in turn (before, after, cp, cp + sync),
so a change of the machine's load falls on all of them alike; a row prints the medians over ROUNDS (default 7)
and after/before. Rows: 1,000 pages of 6-10 KB encrypted as a folder (-r) with -j 1 and -j 2; a 64 MiB and a
1 GiB page encrypted and decrypted. The restored big pages are compared with their originals.
"""
import filecmp
import os
import random
import shutil
import statistics
import subprocess
import sys

from measure import wall_seconds

MiB = 1 << 20


def remove(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.remove(path)


def row(name, commands, rounds):
    """commands: list of (label, cmd, output to remove before each run). Returns the label -> median map."""
    times = {label: [] for label, _, _ in commands}
    for _ in range(rounds):
        for label, cmd, output in commands:
            times[label].append(wall_seconds(cmd, lambda: remove(output)))
    medians = {label: statistics.median(t) for label, t in times.items()}
    b, a = medians["before"], medians["after"]
    floor = medians.get("cp+sync", medians.get("cp"))
    print(f"{name:<28}{b:>9.3f}{a:>9.3f}{a / b:>8.2f}{medians['cp']:>9.3f}{medians.get('cp+sync', 0):>10.3f}"
          f"{b / floor:>10.2f}{a / floor:>10.2f}", flush=True)


def small_pages(folder, count=1000):
    rng = random.Random(7)
    site = os.path.join(folder, "site")
    os.makedirs(site, exist_ok=True)
    for i in range(count):
        sub = os.path.join(site, f"d{i % 10}")
        os.makedirs(sub, exist_ok=True)
        body = bytearray(b'<html><head><meta charset="gb2312"><title>p</title></head><body>\n')
        size = rng.randint(6000, 10000)
        while len(body) < size:
            body += b"<p>" + bytes(v for _ in range(20) for v in (rng.randint(0xB0, 0xF7), rng.randint(0xA1, 0xFE)))
            body += b"</p>\n<p class=\"t\">plain text here</p>\n"
        with open(os.path.join(sub, f"p{i}.htm"), "wb") as f:
            f.write(body)
    return site


def big_page(corpus, path, size):
    with open(corpus, "rb") as f:
        unit = f.read()
    with open(path, "wb") as out:
        left = size
        while left > 0:
            out.write(unit[:left])
            left -= min(left, len(unit))


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    before, after, corpus, folder = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 7
    work = os.path.join(folder, "vantrell-side-by-side")
    os.makedirs(work, exist_ok=True)
    out = os.path.join(work, "out")
    copy = os.path.join(work, "copy")
    print(f"{'row':<28}{'before s':>9}{'after s':>9}{'a/b':>8}{'cp s':>9}{'cp+sync':>10}"
          f"{'b/floor':>10}{'a/floor':>10}   (floor: cp+sync)")
    try:
        site = small_pages(work)
        subprocess.run(["sync"], check=True)
        for jobs in (1, 2):
            run = lambda cli: [cli, "encrypt", "-r", "--yes", "--quiet", "-j", str(jobs), "-o", out, site]
            row(f"1,000 pages -r -j {jobs}", [
                ("before", run(before), out), ("after", run(after), out),
                ("cp", ["cp", "-r", site, copy], copy),
                ("cp+sync", f"cp -r '{site}' '{copy}' && sync -f '{copy}'", copy)], rounds)
        remove(site)
        for mib in (64, 1024):
            page = os.path.join(work, f"page{mib}.htm")
            big_page(corpus, page, mib * MiB)
            enc_dir, dec_dir = os.path.join(work, "enc"), os.path.join(work, "dec")
            os.makedirs(enc_dir, exist_ok=True)
            os.makedirs(dec_dir, exist_ok=True)
            enc = os.path.join(enc_dir, os.path.basename(page))
            dec = os.path.join(dec_dir, os.path.basename(page))
            subprocess.run(["sync"], check=True)
            steps = (("encrypt", page, enc, enc_dir), ("decrypt", enc, dec, dec_dir))
            subprocess.run([after, "encrypt", "--yes", "--quiet", "-o", enc_dir, page], check=True)
            for step, source, output, out_dir in steps:
                run = lambda cli: [cli, step, "--yes", "--quiet", "-o", out_dir, source]
                row(f"{mib} MiB {step}", [
                    ("before", run(before), output), ("after", run(after), output),
                    ("cp", ["cp", source, copy], copy),
                    ("cp+sync", f"cp '{source}' '{copy}' && sync '{copy}'", copy)],
                    rounds if mib < 1024 else max(3, rounds // 2))
                if step == "encrypt":
                    # Decrypt reads what the after build wrote, whichever build ran last.
                    subprocess.run(run(after), stdout=subprocess.DEVNULL, check=True)
            if not filecmp.cmp(page, dec, shallow=False):
                sys.exit(f"the restored {mib} MiB page differs from the original")
            for path in (page, enc, dec, copy):
                remove(path)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
