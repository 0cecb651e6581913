#!/usr/bin/env bash
# The analysis report to PDF and the energy pie, from a filled copy of the store.
#   bash bench/reports/run.sh <bench dir> <store path> [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=$1
store=$2
runs=${3:-20}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench/reports/bench_reports" "$store" "$root/data/reports" "$runs" 2>/dev/null
