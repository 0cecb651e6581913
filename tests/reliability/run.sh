#!/usr/bin/env bash
# The full crash and fuzz runs, after a build: bash tests/reliability/run.sh [rounds] [steps]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-1000}
steps=${2:-100000}
export QT_QPA_PLATFORM=offscreen
export QTEST_FUNCTION_TIMEOUT=86400000 # a full run takes longer than the default five minutes
export NURELLE_SOURCE_DIR="$root"
export NURELLE_FIXTURE_STORE="$root/build/tests/fixture/yfdb.dbz"
cd "$root/build/tests/reliability"
NURELLE_CRASH_ROUNDS=$rounds ./test_crash_safety -maxwarnings 0 2>&1 | grep -E "QINFO|FAIL|Totals"
NURELLE_FUZZ_STEPS=$steps ./test_fuzz_windows -maxwarnings 0 2>&1 | grep -E "QINFO|FAIL|Totals"
