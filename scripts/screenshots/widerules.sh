#!/usr/bin/env bash
# The preview on rule tables too wide for the page: a first draft of 30
# criteria and a table of 18 inputs go on in chunks of columns, each with
# the rule numbers, the weights under their inputs.
set -euo pipefail
build=$1
out=$2
cmake --build "$build" --target preview_demo >/dev/null
"$build/reports/ui/preview_demo" "$out" wide-rules
