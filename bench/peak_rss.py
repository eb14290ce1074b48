#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a command and prints its peak resident set size in KiB (ru_maxrss of the finished child).

Usage: bench/peak_rss.py COMMAND [ARG...]   The command's own output goes to /dev/null; its exit status is kept.
"""
import resource
import subprocess
import sys

if len(sys.argv) < 2:
    sys.exit(__doc__)
status = subprocess.call(sys.argv[1:], stdout=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(status)
