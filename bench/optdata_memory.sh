#!/usr/bin/env bash
# Peak memory of MivoEval reading option-data files of several shapes,
# against the size of each file.
#
# Generates, for N items (default five million), option files for the
# example model and reads each with MivoEval (no output file, so only the
# reading and storing count):
#
#   title line     one line of N one-letter option titles
#   transposed     the same line read with -transpose: N attribute rows
#   long titles    one line of N eight-character option titles
#   many rows      N lines of a title and one cell, under one option
#   many options   N option lines of two cells, transposed
#
# Printed per shape: the file size, the peak resident memory (kB from
# /usr/bin/time) and their ratio. A file that names no attribute of the
# model ends with an error after reading; its peak still counts.
#
# usage: bench/optdata_memory.sh [items=5000000]
# Uses the release build in build/release (or $MIVO_BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-5000000}
build=${MIVO_BUILD:-build/release}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target MivoEval >/dev/null
exe=${MIVO_EVAL:-$build/evaluator/MivoEval}
data=$build/bench/optdata-memory
mkdir -p "$data"

python3 - "$data" "$n" <<'PY'
import sys
data, n = sys.argv[1], int(sys.argv[2])
letters = "abcdefghijklmnopqrstuvwxyz"
def write(name, lines):
    with open(f"{data}/{name}", "w") as f:
        for line in lines:
            f.write(line)
            f.write("\n")
one = "\t".join(letters[i % 26] for i in range(n))
write("title-line.tab", ["\t" + one])
write("long-titles.tab", ["\t" + "\t".join("t%07d" % i for i in range(n))])
write("many-rows.tab", ["\to"] + ["r%d\t1" % i for i in range(n)])
write("many-options.tab", ["\tRent\tNebenkosten"] + ["o%d\t1\t2" % i for i in range(n)])
PY

printf '%-14s %10s %10s %7s\n' shape "file kB" "peak kB" ratio
run() {
  local label=$1 file=$2
  shift 2
  local size peak
  size=$(( $(stat -c %s "$file") / 1024 ))
  "/usr/bin/time" -o "$data/peak.txt" -f "%M" "$exe" "$@" examples/apartment.mvo "$file" >/dev/null 2>&1 || true
  peak=$(tail -1 "$data/peak.txt")
  printf '%-14s %10d %10d %7.1f\n' "$label" "$size" "$peak" "$(awk "BEGIN{print $peak / $size}")"
}
run "title line" "$data/title-line.tab"
run "transposed" "$data/title-line.tab" -transpose
run "long titles" "$data/long-titles.tab"
run "many rows" "$data/many-rows.tab"
run "many options" "$data/many-options.tab" -v1 -transpose
