#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser stages of this build, run twice: on the pages an earlier commit's companion writes (the first
# release, a947e2c, unless named) and on the pages this build's companion writes, each from the same originals with
# the same options (tests/browser/StageWriter.h). Prints a Markdown table, per cause a stage has fixtures for,
# engine and transport, of how each side's pages did ("earlier / now"): "fail" where a page of the cause fell short
# of its promise, "pass" where every one kept it, "listed" where it differs for a reason the stage names, "n/m" not
# measured there, "n/w" not writable by that companion, "skip" no such browser, "error" the stage stopped (why is
# printed below), "-" no such fixture; and whether the cause fails on the earlier pages somewhere and passes now
# everywhere it is measured. Not a CI test: it builds the earlier commit; for a person to run.
# Usage: scripts/stage-against.sh [COMMIT]
#   VANTRELL_BUILD_DIR      this build (build/test), configured already
#   VANTRELL_AGAINST_DIR    where the earlier commit's sources and build go (build/against-COMMIT)
#   VANTRELL_AGAINST_CLI    an earlier companion built already: nothing is built for that side
#   VANTRELL_AGAINST_JOBS   stage runs at once (6)
#   VANTRELL_AGAINST_OUT    a folder that keeps every stage's output (else a temporary one, removed)
set -uo pipefail
cd "$(dirname "$0")/.."

commit=${1:-a947e2c}
build=${VANTRELL_BUILD_DIR:-build/test}
jobs=${VANTRELL_AGAINST_JOBS:-6}
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
# The stages' summaries are ctest's; these runs leave none.
unset VANTRELL_SUMMARY_DIR
# Only a stage that takes its pages from VANTRELL_STAGE_CLI tells the two sides apart.
stages=()
for stage in browser_stage browser_locked_stage browser_session_stage browser_xhtml_stage browser_undeclared_stage; do
    source=$(sed -n "s/^add_executable($stage \([A-Za-z]*\.cpp\)).*/\1/p" tests/browser/CMakeLists.txt)
    if [ -n "$source" ] && grep -q '"StageWriter.h"' "tests/browser/$source"; then
        stages+=("$stage")
    elif [ -n "$source" ]; then
        echo "stage-against: $stage makes its pages itself; left out" >&2
    fi
done

old_cli=${VANTRELL_AGAINST_CLI:-}
if [ -z "$old_cli" ]; then
    against=${VANTRELL_AGAINST_DIR:-build/against-$commit}
    if [ ! -f "$against/src/CMakeLists.txt" ]; then
        mkdir -p "$against/src" && git archive "$commit" | tar -x -C "$against/src" || exit 1
    fi
    # The companion alone, as it shipped: no window, no tests.
    cmake -S "$against/src" -B "$against/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DVANTRELL_BUILD_UI=OFF >"$against/configure.log" 2>&1 &&
        cmake --build "$against/build" --target vantrell-cli >"$against/build.log" 2>&1 ||
        { echo "stage-against: $commit did not build (see $against/build.log)" >&2; exit 1; }
    old_cli=$against/build/cli/vantrell-cli
fi
cmake --build "$build" --target vantrell-cli "${stages[@]}" >/dev/null ||
    { echo "stage-against: $build did not build" >&2; exit 1; }
now_cli=$build/cli/vantrell-cli

out=${VANTRELL_AGAINST_OUT:-}
if [ -z "$out" ]; then
    out=$(mktemp -d) && trap 'rm -rf "$out"' EXIT
fi
mkdir -p "$out"
old_id=$(git rev-parse --short "$commit")
now_id=$(git rev-parse --short HEAD)$(git diff --quiet HEAD -- . 2>/dev/null || echo "+changes")
printf '%s\n' "$old_id" >"$out/old.commit"
printf '%s\n' "$now_id" >"$out/now.commit"

# Every stage once per side, engine and transport, side by side.
for side in old now; do
    cli=$old_cli
    [ "$side" = now ] && cli=$now_cli
    for stage in "${stages[@]}"; do
        for engine in chromium firefox webkit; do
            for scheme in file http; do
                printf '%s\n' "$side $(realpath "$cli") $stage $engine $scheme"
            done
        done
    done
done | xargs -P "$jobs" -L 1 sh -c 'VANTRELL_STAGE_CLI="$1" VANTRELL_ENGINE="$3" VANTRELL_SCHEME="$4" \
    timeout 900 "'"$build"'/tests/browser/$2" >"'"$out"'/$0-$2-$3-$4.txt" 2>&1; true'

python3 - "$out" <<'EOF'
import os, re, sys

out = sys.argv[1]
engines = ["chromium", "firefox", "webkit"]
schemes = ["file", "http"]


def read(side, stage, engine, scheme):
    path = os.path.join(out, f"{side}-{stage}-{engine}-{scheme}.txt")
    return open(path, encoding="utf-8", errors="replace").read().splitlines() if os.path.exists(path) else []


def rows(lines, names):
    """The rows of the fixtures whose names match `names`, a regular expression."""
    return [l for l in lines if re.fullmatch(names, l.split(" ", 1)[0])]


def by_stage_verdict(stage, names):
    """A cause whose rows carry the stage's own verdict: short of its promise, kept, or not measured."""
    def check(lines, engine, scheme):
        found = [l for l in rows(lines, names) if not l.startswith("summary")]
        if any("<< short of its promise" in l for l in found):
            return "fail"
        # A difference the stage knows and names: not counted, but no pass either.
        if any("(listed: " in l for l in found):
            return "listed"
        measured = [l for l in found if "not writable" not in l and "(not measured" not in l]
        if measured:
            return "pass"
        if found and all("not writable" in l for l in found):
            return "n/w"
        return "n/m" if found else None
    return stage, check


def visit_columns(wanted):
    """The remembered unlock's pages: opened by themselves (where promised) and whole; or their focus."""
    def check(lines, engine, scheme):
        found = [(l, l.split()) for l in rows(lines, "visit-(second|slow|quirks)")]
        if not found:
            return None
        if wanted == "focus":
            focus = [r for l, r in found if r[0] == "visit-second"]
            return "fail" if any(r[7] != "=" for r in focus) else "pass" if focus else None
        whole = all(c == "=" for l, r in found for c in r[2:7])
        # Asked again is a failure but where the help does not promise it: Chromium between file:// pages.
        promised = (engine, scheme) != ("chromium", "file")
        opened = all(r[1] == "remembered" or (r[1] == "asked" and not promised) for l, r in found)
        return "pass" if whole and opened else "fail"
    return "browser_session_stage", check


def icon(lines, engine, scheme):
    found = [l for l in lines if l.startswith("icon ")]
    if not found:
        return None
    if "not measured" in found[0]:
        return "n/m"
    return "fail" if "short of its promise" in found[0] else "pass"


def frames(lines, engine, scheme):
    found = [l for l in lines if l.startswith("of the run") or l.startswith("of another run")]
    if not found:
        return None
    return "fail" if any("short of its promise" in l for l in found) else "pass"


# Each cause's fixtures in the browser stage (modern and clear-head rows) and the locked stage.
fixtures = [
    ("no trace: insert before the first script", "insert-before-script"),
    ("no trace: own innerHTML", "own-inner-html"),
    ("no trace: comment before <html>", "comment-before-html"),
    ("XHTML-looking pages named .html", "xhtml-.*"),
    ("comments ended as browsers end them", "comment-(abrupt|bang)-.*"),
]
causes = []
for label, names in fixtures:
    causes.append((f"{label} (modern)", *by_stage_verdict("browser_stage", names)))
    causes.append((f"{label} (locked)", *by_stage_verdict("browser_locked_stage", names)))
# Stages of their own: every row of a fixture is the cause's.
causes += [
    ("XHTML: .xhtml and .html, sent as either type", *by_stage_verdict("browser_xhtml_stage", r"[a-z0-9]+-[a-z0-9-]+")),
    ("undeclared pages, no --charset", *by_stage_verdict("browser_undeclared_stage", r"[A-Z0-9_-]+--.+")),
]
causes += [
    ("frames (modern)", *by_stage_verdict("browser_stage", "frames")),
    ("frames (locked)", "browser_session_stage", frames),
    ("remembered unlock across two pages", *visit_columns("whole")),
    ("icon (modern)", *by_stage_verdict("browser_stage", "icons")),
    ("icon (locked)", "browser_session_stage", icon),
    ("autofocus (modern)", *by_stage_verdict("browser_stage", "focus")),
    ("autofocus (locked)", *visit_columns("focus")),
]


def cell(side, stage, check, engine, scheme):
    lines = read(side, stage, engine, scheme)
    skipped = [l for l in lines if " skipped: " in l]
    if skipped:
        return "skip"
    verdict = check(lines, engine, scheme)
    if verdict is None:
        return "error" if any(" failed: " in l for l in lines) else "-"
    return verdict


sides = {s: open(os.path.join(out, f"{s}.commit")).read().strip() for s in ("old", "now")}
print(f"cells: pages of {sides['old']} / pages of {sides['now']}")
header = ["cause"] + [f"{e} {s}" for e in engines for s in schemes] + ["fails then, passes now"]
print("| " + " | ".join(header) + " |")
print("|" + "---|" * len(header))
for label, stage, check in causes:
    pairs = [(cell("old", stage, check, e, s), cell("now", stage, check, e, s)) for e in engines for s in schemes]
    # Fails on the earlier pages in one engine and way at least, and passes now in every one measured.
    held = any(o == "fail" for o, n in pairs) and all(n in ("pass", "n/m") for o, n in pairs) and \
        any(n == "pass" for o, n in pairs)
    cells = [f"{o} / {n}" for o, n in pairs] + ["yes" if held else "no"]
    print("| " + " | ".join([label] + cells) + " |")
# Why a stage stopped ("error" cells), each reason once with the runs it stopped.
stopped = {}
for name in sorted(os.listdir(out)):
    if name.endswith(".txt"):
        for l in open(os.path.join(out, name), encoding="utf-8", errors="replace"):
            if " failed: " in l:
                reason = re.sub(r"127\.0\.0\.1:[0-9]+", "127.0.0.1:PORT", l.split(" failed: ", 1)[1].strip())
                stopped.setdefault(reason, []).append(name[:-4])
for reason, runs in stopped.items():
    print(f"stopped: {reason}: {', '.join(runs)}")
EOF
