#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Prints the figures of one scripts/bench.sh run as one table.

Usage: bench/print_table.py SPEED.json [WINDOW.json|-] MEMORY.txt
MEMORY.txt holds lines "encrypt|decrypt INPUT_BYTES OUTPUT_BYTES PEAK_RSS_KIB".
"""
import json
import platform
import re
import sys

MiB = 1 << 20


def load_rows(path):
    with open(path) as f:
        data = json.load(f)
    rows = {}
    for b in data["benchmarks"]:
        # Repeated rows come as aggregates only; their median stands for them.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/(min_time|iterations|repeats):[^/]*", "", b["run_name"])
        rows[name] = {"error": b.get("error_message")} if b.get("error_occurred") else b
    return data.get("context", {}), rows


def mbps(row):
    return row["bytes_per_second"] / 1e6 if row and "bytes_per_second" in row else None


def fmt(x, digits=2):
    return "-" if x is None else f"{x:.{digits}f}"


def verdict(value, goal, at_most=False):
    if value is None:
        return "not measured"
    met = value <= goal if at_most else value >= goal
    return "met" if met else "NOT MET"


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    context, rows = load_rows(sys.argv[1])
    window_rows = load_rows(sys.argv[2])[1] if sys.argv[2] != "-" else {}

    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    print(f"Machine: {cpu}, {context.get('num_cpus', '?')} cores, {platform.system()} {platform.release()}; "
          f"codec kernels: {context.get('percent_kernels', '?')}; {context.get('date', '')}")
    print("Throughput in MB/s of each row's input, from CPU time; memcpy copies the same bytes in the same run.")
    print()
    print(f"{'row':<28}{'corpus':<8}{'MB/s':>9}{'memcpy':>9}{'ratio':>7}  goal")

    goals = {("Encode", "gb2312"): 0.30, ("Encode", "ascii"): 0.30, ("Decode", "gb2312"): 0.30,
             ("Decode", "ascii"): 0.30, ("Decode", "random"): 0.25}
    for name, row in rows.items():
        if name.endswith("/memcpy") or name.startswith("BatchRun/"):
            continue
        op, corpus = name.rsplit("/", 1)
        yard = rows.get(name + "/memcpy")
        if "error" in row:
            print(f"{op:<28}{corpus:<8}  failed: {row['error']}")
            continue
        ratio = mbps(row) / mbps(yard) if mbps(yard) else None
        goal = goals.get((op, corpus))
        note = f">= {goal:.2f} x memcpy: {verdict(ratio, goal)}" if goal else ""
        print(f"{op:<28}{corpus:<8}{fmt(mbps(row), 0):>9}{fmt(mbps(yard), 0):>9}{fmt(ratio):>7}  {note}")

    print()
    print("Goals measured side by side (same corpus, same run):")

    def ratio_of(a, b):
        ra, rb = mbps(rows.get(a)), mbps(rows.get(b))
        return ra / rb if ra and rb else None

    checks = [
        ("EncodeText / Encode, gb2312", ratio_of("EncodeText/gb2312", "Encode/gb2312"), 0.8),
        ("  (EncodeText / TNMURL.Encode, both with a fresh result)",
         ratio_of("EncodeText/gb2312", "TNMURL.Encode/gb2312"), None),
        ("DecodeText / Decode of the same text, gb2312",
         ratio_of("DecodeText/gb2312", "Decode(EncodeText)/gb2312"), 0.8),
        ("EncodeText / Encode, both into a warm buffer, gb2312",
         ratio_of("EncodeText(reused)/gb2312", "Encode/gb2312"), 0.8),
        ("EncodeText / TNMURL.Encode, both into fresh memory, gb2312",
         ratio_of("EncodeText/gb2312", "TNMURL.Encode/gb2312"), 0.8),
        ("DecodeText / Decode, both into a warm buffer, gb2312",
         ratio_of("DecodeText(reused)/gb2312", "Decode(EncodeText)/gb2312"), 0.8),
        ("DecodeText / TNMURL.Decode, both into fresh memory, gb2312",
         ratio_of("DecodeText/gb2312", "TNMURL.Decode(EncodeText)/gb2312"), 0.8),
        ("EncryptFile / EncodeText, gb2312", ratio_of("EncryptFile/gb2312", "EncodeText/gb2312"), 0.5),
        ("DecryptFile / DecodeText, gb2312", ratio_of("DecryptFile/gb2312", "DecodeText/gb2312"), 0.5),
    ]
    for label, value, goal in checks:
        tail = f"  goal >= {goal}: {verdict(value, goal)}" if goal else "  (for comparison)"
        print(f"  {label:<58}{fmt(value):>7}{tail}")

    with open(sys.argv[3]) as f:
        for line in f:
            parts = line.split()
            if len(parts) != 4:
                continue
            direction, s, p, rss_kib = parts[0], int(parts[1]), int(parts[2]), int(parts[3])
            peak = rss_kib * 1024
            limit = s + 2 * p + 8 * MiB
            print(f"  peak memory, vantrell-cli {direction} of {s / MiB:.0f} MiB -> {p / MiB:.0f} MiB: "
                  f"{peak / MiB:.0f} MiB; S + 2P + 8 MiB = {limit / MiB:.0f} MiB: {verdict(peak, limit, True)}")

    plain = window_rows.get("BatchRun/no-window") or rows.get("BatchRun/no-window")
    win = window_rows.get("BatchRun/window")
    if plain and "cpu_time" in plain:
        print(f"  10,000 small pages through RunBatch, no window: {plain['cpu_time']:.0f} ms CPU")
    if win and "cpu_time" in win and plain and "cpu_time" in plain:
        r = win["cpu_time"] / plain["cpu_time"]
        print(f"  the same through the main window (offscreen): {win['cpu_time']:.0f} ms CPU; "
              f"ratio {r:.2f}, goal <= 1.5: {verdict(r, 1.5, True)}")
    else:
        print("  the run through the main window was not measured (window benchmark not built)")


if __name__ == "__main__":
    main()
