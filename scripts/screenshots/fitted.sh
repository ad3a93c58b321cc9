#!/usr/bin/env bash
# The Options grid with a column fitted by a double click on its border and
# the tool tip over a cut name, and the Find dialog with its help window
# beside it.
set -euo pipefail
build=$1
out=$2
cmake --build "$build" --target fitted_demo >/dev/null
"$build/desktop/fitted_demo" "$out"
