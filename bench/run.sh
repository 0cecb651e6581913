#!/usr/bin/env bash
# Start-up against a minimal Qt Widgets program, each run as a whole process, side by
# side in one run; then the store's open and lookup costs. Needs a built tree
# (scripts/setup.sh). Uses Xvfb when it is installed, otherwise the offscreen platform.
#   bench/run.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/bench"
store=../out/yfdb.dbz
runs=${1:-20}

if command -v Xvfb >/dev/null 2>&1 && [ -z "${DISPLAY:-}" ]; then
    Xvfb :97 -screen 0 1280x800x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    export DISPLAY=:97
    sleep 1
elif [ -z "${DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi

time_ms() { # command -> wall milliseconds of one run
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

./bench_startup_nurelle >/dev/null 2>&1 || true # warm the file cache
./bench_startup_minimal >/dev/null 2>&1 || true
app=() minimal=()
for ((i = 0; i < runs; i++)); do # interleaved, so drift hits both alike
    app+=("$(time_ms ./bench_startup_nurelle)")
    minimal+=("$(time_ms ./bench_startup_minimal)")
done
a=$(printf '%s\n' "${app[@]}" | median)
m=$(printf '%s\n' "${minimal[@]}" | median)
echo "start-up to the main window shown: nurelle ${a} ms, minimal Qt Widgets program ${m} ms (medians of $runs)"
awk -v a="$a" -v m="$m" 'BEGIN { if (m > 0) printf "ratio nurelle/minimal: %.2f\n", a / m }'

./bench_store "$store"

# Each subsystem's benchmarks, where built.
# Each gets the folder of the built benchmark programs and the delivered store.
for part in reports foods diet analysis; do
    if [ -f "$root/bench/$part/run.sh" ]; then bash "$root/bench/$part/run.sh" "$PWD" "$PWD/$store"; fi
done
