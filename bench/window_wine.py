#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Windows window against the Windows companion and xcopy, under Wine, on the same 2,000 small pages.

Usage: xvfb-run -a python3 bench/window_wine.py [WINDOWS_BUILD] [ROUNDS]

WINDOWS_BUILD (default build/windows) needs vantrell-cli.exe and bench/vantrell_window_run.exe (configure it with
-DVANTRELL_BUILD_BENCH=ON). Everything runs in one Wine session kept up for the whole run (a prefix of its own,
"wine-prefix-bench" in the build), each command as its own Wine process: xcopy copies the folder, the companion
encrypts it (-r -o OUT IN), the window encrypts the same files through its Encrypt button with its answers scripted
and no completion pause. The prefix's windows are not handed to a window manager (there is none on the private
screen). Each round runs the three in turn, so the machine's load falls on all alike; a row
prints the median wall seconds over ROUNDS (default 5) and the ratio to the companion.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from measure import wall_seconds

PAGES = 2000


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/windows")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    cli = os.path.join(build, "cli", "vantrell-cli.exe")
    window = os.path.join(build, "bench", "vantrell_window_run.exe")
    for program in (cli, window):
        if not os.path.exists(program):
            sys.exit(f"window_wine: {program} is missing; build it first")
    if not os.environ.get("DISPLAY"):
        sys.exit("window_wine: the window needs a display: run under xvfb-run -a")
    wine = os.environ.get("VANTRELL_WINE", "/usr/lib/wine/wine64")
    wineserver = os.path.join(os.path.dirname(wine), "wineserver")
    env = dict(os.environ, WINEPREFIX=os.path.join(build, "wine-prefix-bench"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    subprocess.run(["bash", os.path.join(source, "scripts", "wine-font.sh"), env["WINEPREFIX"]], env=env,
                   stdout=subprocess.DEVNULL, check=False)
    # The private screen has no window manager: Wine would wait 2 s for one to take each closed window away, which
    # a desktop does at once. Windows of its own are closed straight away.
    subprocess.run([wine, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N",
                    "/f"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    subprocess.run([wineserver, "-w"], env=env, check=False)
    subprocess.run([wineserver, "-k"], env=env, check=False)
    server = subprocess.Popen([wineserver, "-f", "-p"], env=env)
    try:
        with open(os.path.join(source, "resources", "sample", "hello.htm"), "rb") as sample:
            page = sample.read()
        with tempfile.TemporaryDirectory(dir=build) as work:
            pages = os.path.join(work, "in")
            os.mkdir(pages)
            for i in range(PAGES):
                with open(os.path.join(pages, f"page{i:04}.htm"), "wb") as out:
                    out.write(page)
            out = os.path.join(work, "out")

            def fresh():
                shutil.rmtree(out, ignore_errors=True)
                os.mkdir(out)

            rows = {
                "xcopy": [wine, "xcopy", "/q", "/y", windows_path(pages) + "\\*", windows_path(out) + "\\"],
                "companion": [wine, cli, "encrypt", "--quiet", "--force", "-r", "-o", windows_path(out),
                              windows_path(pages)],
                "companion -j 1": [wine, cli, "encrypt", "--quiet", "--force", "-r", "-j", "1", "-o",
                                   windows_path(out), windows_path(pages)],
                "window": [wine, window, windows_path(pages), windows_path(out)],
            }
            # Once each, untimed: the session, the programs and the files are warm for every round alike.
            for cmd in rows.values():
                wall_seconds(cmd, before=fresh, env=env)
            times = {name: [] for name in rows}
            for _ in range(rounds):
                for name, cmd in rows.items():
                    times[name].append(wall_seconds(cmd, before=fresh, env=env))
                    written = len(os.listdir(out))
                    if written != PAGES:
                        sys.exit(f"window_wine: {name} wrote {written} of {PAGES} files")
    finally:
        subprocess.run([wineserver, "-k"], env=env, check=False)
        server.wait()
    companion = statistics.median(times["companion"])
    print(f"{PAGES} small pages under Wine, median of {rounds}:")
    print(f"    {'row':<15} {'seconds':>8} {'/companion':>11}")
    for name in rows:
        median = statistics.median(times[name])
        print(f"    {name:<15} {median:8.2f} {median / companion:11.2f}")


if __name__ == "__main__":
    main()
