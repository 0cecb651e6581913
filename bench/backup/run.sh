#!/usr/bin/env bash
# The backups' benchmarks:  bash bench/backup/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-9}
echo "== backup =="
"$bench/backup/bench_restore" "$store" "$runs"
