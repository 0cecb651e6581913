#!/usr/bin/env bash
# The weight-gain window opening with a log of 40 weighings, from a copy of the store.
#   bash bench/profile/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-30}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench/profile/bench_weight_gain" "$store" "$runs" 2>/dev/null
