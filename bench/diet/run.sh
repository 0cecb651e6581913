#!/usr/bin/env bash
# The diet record's timings over a year of records:
#   bash bench/diet/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-30}
if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
"$bench/diet/bench_diet" "$store" "$runs"
