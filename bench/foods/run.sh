#!/usr/bin/env bash
# The food windows' benchmarks:  bash bench/foods/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-15}
if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}; fi
echo "== food windows =="
"$bench/foods/bench_foods" "$store" "$runs"
