#!/usr/bin/env bash
# Runs every benchmark after a build (scripts/setup.sh) and ends with ONE table of all
# their goals: each benchmark prints, per goal, a line
#   bench-row:<TAB>what<TAB>ours<TAB>yardstick<TAB>ratio<TAB>goal<TAB>met|not met
# and this script collects them. Start-up is timed here, as a whole process up to its
# main window's first paint (splash skipped), for reading. Uses Xvfb when it is installed,
# otherwise the offscreen platform.
#   bench/run.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build/bench"
store=$PWD/../out/yfdb.dbz
runs=${1:-20}

work=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

if command -v Xvfb >/dev/null 2>&1 && [ -z "${DISPLAY:-}" ]; then
    display=97
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=":$display"
    sleep 1
elif [ -z "${DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=offscreen
fi

rows=$work/rows
: >"$rows"
# Shows a benchmark's output and keeps its goal lines for the table.
collect() {
    local out
    out=$(mktemp -p "$work")
    tee "$out" | { grep -v '^bench-row:' || true; }
    grep '^bench-row:' "$out" >>"$rows" || true
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# ---- start-up ----
# The application works in its own folder with a copy of the delivered store.
app_dir=$work/app
mkdir -p "$app_dir"
cp "$store" "$app_dir/yfdb.dbz"

# One run: "<ms to first paint> <CPU ms at first paint> [<ms to store ready>]".
one_run() {
    local start out
    start=$(date +%s%N)
    out=$("$@" 2>/dev/null)
    awk -v start="$start" '
        $1 == "painted" { paint = ($2 - start) / 1e6; cpu = $3 }
        $1 == "store-ready" { ready = ($2 - start) / 1e6 }
        END { printf "%.1f %.1f %s\n", paint, cpu, ready == "" ? "" : sprintf("%.1f", ready) }' <<<"$out"
}

one_run ./bench_startup_nurelle "$app_dir" >/dev/null # warm the file cache; makes the first backup
: >"$work/app.txt"
for ((i = 0; i < runs; i++)); do
    one_run ./bench_startup_nurelle "$app_dir" >>"$work/app.txt"
done
aw=$(awk '{print $1}' "$work/app.txt" | median)
ac=$(awk '{print $2}' "$work/app.txt" | median)
ar=$(awk '{print $3}' "$work/app.txt" | median)
echo "start-up to the first paint (medians of $runs): nurelle ${aw} ms wall, ${ac} ms CPU;" \
    "store open and backed up at ${ar} ms"
awk -v a="$aw" -v ac="$ac" -v ar="$ar" 'BEGIN {
    printf "bench-row:\tstart-up to the main window painted (splash skipped), wall\t%.1f ms\t-\t-\t-\tfor reading\n", a
    printf "bench-row:\tstart-up to the main window painted (splash skipped), CPU\t%.1f ms\t-\t-\t-\tfor reading\n", ac
    printf "bench-row:\tstart-up to the store open and backed up, wall\t%.1f ms\t-\t-\t-\tfor reading\n", ar
}' | collect

{ ./bench_store "$store" || echo "bench_store failed"; } | collect
# The completion's food index per key typed, at the delivered table and at 50,000 foods.
{ ./diet/bench_food_index "$store" || echo "bench_food_index failed"; } | collect

# Each subsystem's benchmarks, where built: each gets the folder of the built benchmark
# programs and the delivered store.
for part in reports foods diet analysis profile clients backup visits; do
    if [ -f "$root/bench/$part/run.sh" ]; then
        { bash "$root/bench/$part/run.sh" "$PWD" "$store" || echo "bench/$part/run.sh failed"; } | collect
    fi
done

echo
echo "| what | ours | yardstick | ratio | goal | verdict |"
echo "|---|---|---|---|---|---|"
sed 's/^bench-row:\t//' "$rows" | awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }'
