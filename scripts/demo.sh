#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What scripts/run.sh shows without a display: the sample page encrypted and decrypted by the command-line
# companion into a fresh temporary folder, then one sentence on what was written and how to look at it.
#   demo.sh VANTRELL_CLI
set -euo pipefail
cd "$(dirname "$0")/.."
cli=$(realpath "$1")
sample=$PWD/resources/sample/hello.htm
out=$(mktemp -d)
"$cli" encrypt --quiet --no -o "$out/encrypted" "$sample"
"$cli" decrypt --quiet --no -o "$out/decrypted" "$out/encrypted/hello.htm"
echo "Wrote $out/encrypted/hello.htm, the script page of $sample (its source is one line of escaped text and a" \
     "script; a browser shows it as the original), and $out/decrypted/hello.htm, the page restored from it: open" \
     "them in a browser, or compare them there with: $cli verify -o $out/encrypted $sample"
