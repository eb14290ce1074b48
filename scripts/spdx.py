#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts the licence line "SPDX-License-Identifier: MIT" at the top of every source file of ours that lacks it;
with --check it changes nothing and lists those files instead (exit status 1 when there are any).

Usage: scripts/spdx.py [--check] [SOURCE_DIR]        (SOURCE_DIR: the folder above scripts/ by default)

It walks the whole tree, every folder, and goes by the type of each file:
  //        C and C++: .c .cc .cpp .cxx .h .hh .hpp .hxx
  #         shell (.sh, bash completion, any file starting with #!), Python, CMake (CMakeLists.txt, .cmake),
            desktop entries, LeakSanitizer suppressions (.supp), libFuzzer dictionaries (.dict), help2man
            include files (.h2m)
  <!-- -->  HTML, XML and the help's table of contents: .html .htm .xml .hhc
  /* */     CSS
  .\"       manual pages written by hand: .1 to .9
  A template NAME.in counts as NAME (cmake/Version.h.in is C++, a .xml.in is XML).
The line goes first, or after what must stay first: a #! line (and a Python coding line after it), an XML
declaration, a DOCTYPE line, a CSS @charset.

Left out:
  - build output: build*/ and out/ at the top, any other CMake build folder (it holds CMakeCache.txt), .git/,
    .cache/, __pycache__/;
  - third-party code: folders named third_party/, third-party/, vendor/, external/ (none is vendored today;
    CLI11 comes from the system's headers);
  - inputs the tests and fuzzers read as bytes: fuzz/corpus/, every fixtures/ folder, resources/sample/;
  - generated files: packaging/vantrell-cli.1 (help2man writes it; a test compares it with its output), the XPM
    pictures (resources/draw_pictures.py writes them);
  - files of any other type: pictures, Markdown, the help project Help.hhp, the Debian changelog template.
Running it again changes nothing; it reads only the head of each file unless it has to write.
"""
import os
import re
import sys

LICENCE = "SPDX-License-Identifier: MIT"

COMMENTS = {
    "//": "// {}",
    "#": "# {}",
    "xml": "<!-- {} -->",
    "css": "/* {} */",
    "roff": '.\\" {}',
}
BY_SUFFIX = {
    **dict.fromkeys([".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx"], "//"),
    **dict.fromkeys([".sh", ".bash", ".bash-completion", ".py", ".cmake", ".desktop", ".supp", ".dict", ".h2m"],
                    "#"),
    **dict.fromkeys([".html", ".htm", ".xhtml", ".xml", ".hhc"], "xml"),
    ".css": "css",
    **dict.fromkeys([f".{n}" for n in range(1, 10)], "roff"),
}
BY_NAME = {"CMakeLists.txt": "#"}

SKIPPED_TOP = re.compile(r"^(build.*|out)$")
SKIPPED_ANYWHERE = {".git", ".cache", "__pycache__", "fixtures", "third_party", "third-party", "vendor", "external"}
SKIPPED_PATHS = {"fuzz/corpus", "resources/sample", "packaging/vantrell-cli.1"}

# Enough to see the line in any file that has it: it stands within the first few lines.
HEAD_BYTES = 4096
HEAD_LINES = 6


def style_of(path, name):
    if name.endswith(".in"):
        name = name[:-3]
    if name in BY_NAME:
        return BY_NAME[name]
    dot = name.rfind(".")
    if dot > 0 and name[dot:] in BY_SUFFIX:
        return BY_SUFFIX[name[dot:]]
    if dot <= 0:  # a script without a suffix
        with open(path, "rb") as f:
            if f.read(2) == b"#!":
                return "#"
    return None


def source_files(root):
    for folder, dirs, files in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        rel_folder = "" if rel_folder == "." else rel_folder.replace(os.sep, "/") + "/"
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_ANYWHERE
                         and not (rel_folder == "" and SKIPPED_TOP.match(d))
                         and rel_folder + d not in SKIPPED_PATHS
                         and not os.path.islink(os.path.join(folder, d))
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            path = os.path.join(folder, name)
            if rel_folder + name in SKIPPED_PATHS or os.path.islink(path):
                continue
            style = style_of(path, name)
            if style:
                yield rel_folder + name, path, style


def has_licence(head):
    lines = head.split(b"\n", HEAD_LINES)[:HEAD_LINES]
    return any(b"SPDX-License-Identifier:" in line for line in lines)


def keep_first(lines, style):
    """How many of the leading lines must stay ahead of the licence line."""
    n = 0
    if lines and lines[0].startswith(b"#!"):
        n = 1
        # PEP 263: a coding line counts only on line 1 or 2.
        if len(lines) > 1 and re.match(rb"^[ \t\f]*#.*?coding[:=]", lines[1]):
            n = 2
    elif style == "xml" and lines:
        if lines[0].lstrip().startswith(b"<?xml"):
            n = 1
        elif lines[0].lstrip().upper().startswith(b"<!DOCTYPE"):
            # Before the DOCTYPE, a comment would put old HTML engines (the help viewer's) into quirks mode.
            n = 1
    elif style == "css" and lines and lines[0].startswith(b"@charset"):
        n = 1
    return n


def with_licence(data, style):
    bom = b"\xef\xbb\xbf" if data.startswith(b"\xef\xbb\xbf") else b""
    body = data[len(bom):]
    eol = b"\r\n" if b"\r\n" in body.split(b"\n", 1)[0] + b"\n" else b"\n"
    line = COMMENTS[style].format(LICENCE).encode() + eol
    lines = body.splitlines(keepends=True)
    n = keep_first(lines, style)
    head = b"".join(lines[:n])
    if head and not head.endswith(b"\n"):
        head += eol
    return bom + head + line + b"".join(lines[n:])


def main(argv):
    args = [a for a in argv if a != "--check"]
    check = len(args) != len(argv)
    if len(args) > 1 or any(a.startswith("-") for a in args):
        print("usage: spdx.py [--check] [SOURCE_DIR]", file=sys.stderr)
        return 2
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    lacking = []
    for rel, path, style in source_files(root):
        with open(path, "rb") as f:
            if has_licence(f.read(HEAD_BYTES)):
                continue
        lacking.append(rel)
        if not check:
            with open(path, "rb") as f:
                data = f.read()
            with open(path, "wb") as f:
                f.write(with_licence(data, style))
    for rel in lacking:
        print(rel)
    if check and lacking:
        print(f"spdx.py: {len(lacking)} source files lack the line '{LICENCE}': run scripts/spdx.py",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
