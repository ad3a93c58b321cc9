#!/usr/bin/env bash
# The desktop for the keyboard and the eye: the help window beside a
# centred dialog on a 1440 x 900 screen (a display of its own), the Model
# menu with a letter for every item, and the Evaluation page in a dark
# palette.
set -euo pipefail
build=$1
out=$2
cmake --build "$build" --target access_demo >/dev/null
xvfb-run -a -s "-screen 0 1440x900x24" "$build/desktop/access_demo" "$out" help
"$build/desktop/access_demo" "$out" menu
"$build/desktop/access_demo" "$out" dark
