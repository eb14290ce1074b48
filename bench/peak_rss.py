#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command and prints its peak resident set size in KiB (measure.peak_kib: the program's, not Python's).

Usage: bench/peak_rss.py COMMAND [ARG...]   The command's own output goes to /dev/null; its exit status is kept.
"""
import sys

from measure import peak_kib

if len(sys.argv) < 2:
    sys.exit(__doc__)
kib, status = peak_kib(sys.argv[1:], check=False)
print(kib)
sys.exit(status)
