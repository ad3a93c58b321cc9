#!/usr/bin/env bash
# The preview on the example model's attribute tree and evaluation results
# with names in Devanagari, Thai, Bengali, Tamil, Ethiopic, rare
# ideographs, Gothic and emoji, drawn in the fonts that cover them.
set -euo pipefail
build=$1
out=$2
cmake --build "$build" --target preview_demo >/dev/null
"$build/reports/ui/preview_demo" "$out" scripts
