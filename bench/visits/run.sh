#!/usr/bin/env bash
# A client with 20 visits of 3 days × 25 entries: closing each visit, and the trend window
# opening over all of them, from a copy of the store.
#   bash bench/visits/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-30}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench/visits/bench_visits" "$store" "$runs" 2>/dev/null
