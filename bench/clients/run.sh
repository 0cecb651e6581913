#!/usr/bin/env bash
# The clients' benchmarks:  bash bench/clients/run.sh <bench dir> <store path> [runs]
set -euo pipefail
bench=$1
store=$2
runs=${3:-15}
echo "== clients =="
"$bench/clients/bench_clients" "$store" "$runs"
"$bench/clients/bench_import" "$store" "$((runs < 9 ? runs : 9))"
# On two cores, as the goal is stated.
if command -v taskset >/dev/null; then
    taskset -c 0,1 "$bench/clients/bench_password" "$store"
else
    "$bench/clients/bench_password" "$store"
fi
