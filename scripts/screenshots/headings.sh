#!/usr/bin/env bash
# The preview on tables that go on to another page and on a rule table of
# long names: page 2 of the first chunk of the evaluation results, its
# option names at its top as on page 1, and a rule table of three inputs
# with Latin, Arabic and Hebrew names of 40 to 110 characters, one block
# with its headings wrapped at words.
set -euo pipefail
build=$1
out=$2
cmake --build "$build" --target preview_demo >/dev/null
"$build/reports/ui/preview_demo" "$out" repeated-heading
"$build/reports/ui/preview_demo" "$out" long-rule-names
