#!/bin/sh
# Paginates the evaluation results of the large generated model with Latin
# names and with names in four scripts (bench_report_scripts_bench), one
# process each, and prints the cost of a page of the second against the
# first.
#
# usage: bench/report_scripts.sh [build folder=build/release] [options=320]
set -e
bin="${1:-build/release}/bench/bench_report_scripts_bench"
options="${2:-320}"
latin=$("$bin" latin "$options")
scripts=$("$bin" scripts "$options")
echo "$latin"
echo "$scripts"
a=$(echo "$latin" | sed -n 's/.*pages, \([0-9.]*\) ms a page.*/\1/p')
b=$(echo "$scripts" | sed -n 's/.*pages, \([0-9.]*\) ms a page.*/\1/p')
echo "four scripts against Latin, a page: $(echo "scale=2; $b / $a" | bc)"
