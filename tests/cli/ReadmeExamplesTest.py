# SPDX-License-Identifier: MIT
"""The README's companion examples, run in the order they stand on one small site, as a new user would type
them: each must end with status 0 and print no warning, and every tree they write must show as its original in
the browser, pixels included (a page whose stylesheet or picture went missing does not). The examples of a site
published often run the same way on a site of their own, with a draft and a vendor folder for their patterns.

Usage: ReadmeExamplesTest.py VANTRELL_CLI README.md
Exit 77 when no browser is there to look."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

STYLE = "body { background: #ffe8c0; color: #203060 }\nh1 { border-bottom: 6px solid #c00000 }\n"
DOT = ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">'
       '<circle cx="20" cy="20" r="18" fill="#0060c0"/></svg>\n')


def make_site(root):
    files = {
        "index.html": ('<html><head><meta charset="utf-8"><title>首页</title>'
                       '<link rel="stylesheet" href="css/style.css"></head>\n'
                       '<body><h1>欢迎</h1><p><a href="news/a.html">新闻</a> '
                       '<img src="img/dot.svg" alt="点" width="40" height="40"></p></body></html>\n').encode(),
        "news/a.html": ('<html><head><meta http-equiv="Content-Type" content="text/html; charset=gb2312">'
                        '<title>新闻</title><link rel="stylesheet" href="../css/style.css"></head>\n'
                        '<body><h1>今天的新闻</h1><p><img src="../img/dot.svg" alt="点" width="40" height="40">'
                        ' <a href="../index.html">首页</a></p></body></html>\n').encode("gb2312"),
        "css/style.css": STYLE.encode(),
        "img/dot.svg": DOT.encode(),
    }
    for name, data in files.items():
        path = os.path.join(root, "site", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    # Readable by its owner only, as a password file should be (the companion warns otherwise).
    with open(os.open(os.path.join(root, "pw.txt"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write("a long example password\n")


def add_drafts_and_vendor(root):
    for name, data in {"drafts/next.html": "<p>not yet</p>\n", "vendor/lib.html": "<p>theirs</p>\n"}.items():
        path = os.path.join(root, "site", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(data)


def examples(readme, heading):
    """The indented vantrell-cli lines of the section under `heading`, comments cut."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    section = text.split("## " + heading, 1)[1].split("\n## ", 1)[0]
    lines = []
    for line in section.splitlines():
        if line.startswith("    vantrell-cli "):
            lines.append(re.sub(r"\s+#.*$", "", line.strip()))
    return lines


def run(command, root, env):
    return subprocess.run(["bash", "-c", command], cwd=root, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=600)


def run_section(readme, heading, env, checks, written, failures, prepare=None):
    """Runs the section's examples in a fresh folder holding the site, then `checks` (each a verify command and
    the folder it looks at, skipped when that is not there); `written` lists files that must be there (True) or
    not (False)."""
    commands = examples(readme, heading)
    if len(commands) < 2:
        failures.append(f"no examples found under {heading} in {readme}")
    with tempfile.TemporaryDirectory() as root:
        make_site(root)
        if prepare:
            prepare(root)
        for command in commands:
            done = run(command, root, env)
            err = done.stderr.decode(errors="replace")
            print("$ " + command)
            print(err, end="")
            if done.returncode != 0:
                failures.append(f"{command}: exit status {done.returncode}")
            if "warning:" in err:
                failures.append(f"{command}: warned")
        # Every tree the examples wrote, looked at pixel by pixel against what it was made from.
        for check, folder in checks:
            if not os.path.isdir(os.path.join(root, folder)):
                continue
            done = run(check, root, env)
            print("$ " + check)
            print(done.stdout.decode(errors="replace"), end="")
            if done.returncode != 0:
                failures.append(f"{check}: exit status {done.returncode}: " +
                                done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace"))
        for path, there in written:
            if os.path.exists(os.path.join(root, path)) != there:
                failures.append(path + (" was not written: the tree is not whole" if there else
                                        " was written, though left out"))
        # What the caller checks further: the bytes of these files, None where missing.
        return [open(os.path.join(root, p), "rb").read() if os.path.isfile(os.path.join(root, p)) else None
                for p in ("site/vendor/lib.html", "site-out/vendor/lib.html", "vantrell.toml")]


def main():
    cli, readme = os.path.abspath(sys.argv[1]), sys.argv[2]
    if not os.environ.get("VANTRELL_CHROMIUM") and not shutil.which("chromium"):
        print("no chromium to look with")
        return 77
    failures = []
    env = dict(os.environ, PATH=os.path.dirname(cli) + os.pathsep + os.environ["PATH"])
    env.pop("VANTRELL_PASSWORD", None)
    run_section(readme, "Using the companion", env,
                [("vantrell-cli verify --pixels -r -o site-enc site", "site-enc"),
                 ("vantrell-cli verify --pixels -r --in-place=.orig site-back", "site-back")],
                [("site-enc/css/style.css", True), ("site-back/img/dot.svg", True),
                 ("site-locked/news/a.html", True)], failures)
    vendor, copied, project = run_section(
        readme, "A site you publish often", env,
        [("vantrell-cli verify --pixels -r -o public site", "public"),
         ("vantrell-cli verify --pixels -r --layout locked --password-file pw.txt -o members site", "members"),
         ("vantrell-cli verify --pixels -r -o site-enc site", "site-enc")],
        [("vantrell.toml", True), ("public/css/style.css", True), ("members/news/a.html", True),
         ("site-enc/img/dot.svg", True), ("site-out/index.html", True), ("site-out/drafts", False)],
        failures, add_drafts_and_vendor)
    if copied is not None and copied != vendor:
        failures.append("site-out/vendor/lib.html is not its source copied as it is")
    if project is not None and not re.search(rb"^\[lock\]\nsalt = ", project, re.MULTILINE):
        failures.append("vantrell.toml holds no kept salt")
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
