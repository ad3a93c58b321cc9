#!/usr/bin/env bash
# Speed of MivoEval on a million options, in both orientations, against a
# second MivoEval (another build, another commit) and against one mawk pass
# that only splits the same lines at their tabs:
#
#   mawk -F'\t' '{n+=NF} END{print n}'
#
# The data are bench/gen_bench.py's: 20 attribute rows of N cells in the
# usual orientation, N option lines of 20 cells transposed (-transpose),
# read and written tab to tab. Per orientation the commands run in turn,
# A B split A B split ..., R times (default 9), so that the load of a busy
# machine falls on all alike; printed are the median wall time and peak
# memory of each, and the median of the pair-by-pair ratios A/B and
# A/split. The outputs of A and B must be the same byte for byte.
#
# usage: bench/optdata_speed.sh [options=1000000] [repeats=9] [MivoEval-B]
# A is the release build in build/release (or $MIVO_BUILD); without B only
# A and the split pass run. Installs mawk when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-1000000}
repeats=${2:-9}
other=${3:-}
build=${MIVO_BUILD:-build/release}

source bench/mivoeval_setup.sh
if [ ! -f "$data/normal.tab" ] || [ "$(head -1 "$data/normal.tab" | awk -F'\t' '{print NF - 1}')" != "$n" ]; then
  echo "Generating $n options in $data ..."
  python3 bench/gen_bench.py "$data" "$n"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One timed command: prints "wall peak-kB".
timed() {
  local stats
  stats=$( { /usr/bin/time -f "%e %M" "$@" >/dev/null; } 2>&1 | tail -1)
  echo "$stats"
}
median() { sort -g | awk '{v[NR]=$1} END{print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

# bench LABEL INPUT MIVOEVAL-FLAGS...
bench() {
  local label=$1 input=$2
  shift 2
  local a b s ab=() as=() aw=() bw=() sw=() am bm sm
  for ((k = 0; k < repeats; ++k)); do
    read -r a am < <(timed "$exe" "$@" "$data/bench.mvo" "$input" "$work/a.tab")
    aw+=("$a")
    if [ -n "$other" ]; then
      read -r b bm < <(timed "$other" "$@" "$data/bench.mvo" "$input" "$work/b.tab")
      bw+=("$b")
      ab+=("$(awk "BEGIN{print $a / $b}")")
    fi
    read -r s sm < <(timed mawk -F'\t' '{n+=NF} END{print n}' "$input")
    sw+=("$s")
    as+=("$(awk "BEGIN{print $a / $s}")")
  done
  if [ -n "$other" ] && ! cmp -s "$work/a.tab" "$work/b.tab"; then
    echo "$label: the outputs of A and B differ" >&2
    exit 1
  fi
  printf "%-12s A %6.3f s %5d MB" "$label" "$(printf '%s\n' "${aw[@]}" | median)" $((am / 1024))
  if [ -n "$other" ]; then
    printf " | B %6.3f s %5d MB | A/B %5.2f" "$(printf '%s\n' "${bw[@]}" | median)" $((bm / 1024)) \
      "$(printf '%s\n' "${ab[@]}" | median)"
  fi
  printf " | split %6.3f s | A/split %5.2f\n" "$(printf '%s\n' "${sw[@]}" | median)" \
    "$(printf '%s\n' "${as[@]}" | median)"
}

echo "Medians of $repeats runs each, A = $exe${other:+, B = $other}."
bench "usual" "$data/normal.tab"
bench "-transpose" "$data/transposed.tab" -transpose
