# SPDX-License-Identifier: MIT
"""The user's papers tell one story: every option of the companion's --help stands in the F1 help's companion
page, and each paper (README, the two manual pages, the F1 help's companion page, the Debian package's
description) speaks of the locked layout, verify, the skipped version-control folders, server-side code and exit
statuses, and none repeats a claim the programs no longer make. The check is first run on a companion page with
one option taken out, which it must find.

Usage: PapersTest.py VANTRELL_CLI SOURCE_DIR"""
import os
import re
import subprocess
import sys

# What every paper says, each as a pattern any of its words may meet.
TOPICS = {
    "the locked layout": r"locked",
    "verify": r"verify|检查页面",
    "the skipped version-control folders": r"version-control|版本控制",
    "server-side code": r"server-side|服务器端",
    "exit statuses": r"exit status|exits 0|退出状态",
}
# Claims the programs no longer make.
STALE = [r"protects nothing", r"not cryptographic", r"L and SET are taken", r"以“\.”开头的隐藏文件夹",
         r"--layout classic\|modern"]


def options_of(help_text):
    found = []
    for line in help_text.splitlines():
        m = re.match(r"^  (?:(-\w), )?\s*(--[a-z][a-z-]*)", line)
        if m:
            found += [o for o in m.groups() if o]
    return found


def missing_options(options, page):
    return [o for o in options if not re.search(r"(?<![\w-])" + re.escape(o) + r"(?![\w-])", page)]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    cli, source = sys.argv[1], sys.argv[2]
    help_text = subprocess.run([cli, "--help"], capture_output=True, text=True, check=True).stdout
    options = options_of(help_text)
    failures = []
    if len(options) < 20:
        failures.append(f"only {len(options)} options read from --help")
    page = read(os.path.join(source, "help/pages/cli.html"))

    # The check itself: an option taken out of the page must be found missing.
    if missing_options(["--pixels"], page.replace("--pixels", "--pix")) != ["--pixels"]:
        failures.append("the check does not see an option missing from the page")

    for option in missing_options(options, page):
        failures.append(f"help/pages/cli.html: {option} of --help is not there")

    package = read(os.path.join(source, "cmake/Packaging.cmake"))
    description = re.search(r'set\(CPACK_PACKAGE_DESCRIPTION "(.*?)"\)', package, re.S).group(1)
    papers = {
        "README.md": read(os.path.join(source, "README.md")),
        "help/pages/cli.html": page,
        "packaging/vantrell.1": read(os.path.join(source, "packaging/vantrell.1")).replace("\\-", "-"),
        "packaging/vantrell-cli.1": read(os.path.join(source, "packaging/vantrell-cli.1")).replace("\\-", "-"),
        "the package description": description,
    }
    for name, text in papers.items():
        for topic, pattern in TOPICS.items():
            if not re.search(pattern, text, re.I):
                failures.append(f"{name} says nothing of {topic}")
        for stale in STALE:
            if re.search(stale, text):
                failures.append(f"{name} still says {stale!r}")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
