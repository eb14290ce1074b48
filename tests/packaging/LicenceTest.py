#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The three copies of the program's licence say the same: LICENSE, the MIT paragraph and the copyright line of
the Debian copyright file, and the Windows zip's NOTICES.txt.   Usage: LicenceTest.py SOURCE_DIR"""
import os
import sys

source = sys.argv[1]


def read(*parts):
    with open(os.path.join(source, *parts), encoding="utf-8") as f:
        return f.read()


def paragraphs(dep5):
    """The copyright file's paragraphs as lists of (field, value lines)."""
    result = []
    for block in dep5.strip().split("\n\n"):
        fields, name = [], None
        for line in block.split("\n"):
            if line.startswith(" "):
                fields[-1][1].append("" if line == " ." else line[1:])
            else:
                name, value = line.split(":", 1)
                fields.append((name, [value.strip()] if value.strip() else []))
        result.append(dict((n, v) for n, v in fields))
    return result


failures = []
licence = read("LICENSE")
holder = next(line for line in licence.splitlines() if line.startswith("Copyright (c) "))[len("Copyright (c) "):]
terms = licence[licence.index("Permission is hereby granted"):].strip()

dep5 = paragraphs(read("packaging", "copyright"))
ours = [p for p in dep5 if p.get("Files") == ["*"]]
if len(ours) != 1 or ours[0]["License"] != ["MIT"] or ours[0]["Copyright"] != [holder]:
    failures.append(f"copyright: 'Files: *' is not MIT with 'Copyright: {holder}': {ours}")
mit = [p for p in dep5 if "Files" not in p and p.get("License", [""])[0] == "MIT"]
if len(mit) != 1 or "\n".join(mit[0]["License"][1:]) != terms:
    failures.append("copyright: the stand-alone License: MIT paragraph is not the text of LICENSE")

if licence.strip() not in read("packaging", "NOTICES.txt"):
    failures.append("NOTICES.txt does not hold LICENSE as it stands")

for failure in failures:
    print("FAIL:", failure, file=sys.stderr)
if not failures:
    print(f"LICENSE, copyright and NOTICES.txt agree: MIT, {holder}")
sys.exit(1 if failures else 0)
