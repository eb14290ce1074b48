# SPDX-License-Identifier: MIT
"""What the benchmark scripts measure of a run, in one place: its peak memory and its wall time.

Peak memory is GNU time's %M, the maximum resident set of the program itself: a Python parent's own figures
(RUSAGE_CHILDREN, or wait4 on a child forked from it) would count the interpreter's pages until the exec.
"""
import subprocess
import tempfile
import time


def peak_kib(cmd, env=None, check=True):
    """Peak resident KiB of one run of `cmd` (a list), its output to /dev/null; (KiB, exit status) unless check."""
    with tempfile.NamedTemporaryFile("r") as report:
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + list(cmd),
                              stdout=subprocess.DEVNULL, check=check, env=env)
        kib = int(report.read().split()[-1])
    return kib if check else (kib, done.returncode)


def wall_seconds(cmd, before=None, env=None):
    """Wall seconds of one run of `cmd` (a list, or a shell line), `before` run ahead of it and not timed."""
    if before is not None:
        before()
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True, shell=isinstance(cmd, str), env=env)
    return time.perf_counter() - start
