#!/usr/bin/env bash
# The intake analysis over a year of meals against one aggregate SQL join, and the
# summary report's statement.
#   bench/analysis/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
"$bench/analysis/bench_analysis" "$store" "${3:-15}"
