#!/usr/bin/env bash
# Runs every benchmark after a build (scripts/setup.sh) and ends with ONE table of all
# their goals: each benchmark prints, per goal, a line
#   bench-row:<TAB>what<TAB>ours<TAB>yardstick<TAB>ratio<TAB>goal<TAB>met|not met
# and this script collects them. Start-up is timed here, as whole processes side by side
# with a minimal Qt Widgets program, up to each one's first paint. Uses Xvfb when it is
# installed, otherwise the offscreen platform.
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
one_run ./bench_startup_minimal >/dev/null
one_run ./bench_startup_text >/dev/null
: >"$work/app.txt"
: >"$work/minimal.txt"
: >"$work/text.txt"
for ((i = 0; i < runs; i++)); do # interleaved, so drift hits all alike
    one_run ./bench_startup_nurelle "$app_dir" >>"$work/app.txt"
    one_run ./bench_startup_minimal >>"$work/minimal.txt"
    one_run ./bench_startup_text >>"$work/text.txt"
done
aw=$(awk '{print $1}' "$work/app.txt" | median)
ac=$(awk '{print $2}' "$work/app.txt" | median)
ar=$(awk '{print $3}' "$work/app.txt" | median)
mw=$(awk '{print $1}' "$work/minimal.txt" | median)
mc=$(awk '{print $2}' "$work/minimal.txt" | median)
tw=$(awk '{print $1}' "$work/text.txt" | median)
tc=$(awk '{print $2}' "$work/text.txt" | median)
# Runs where the store was open and backed up before the window had painted: the store
# then stood in the way of the first paint.
waited=$(awk '$3 != "" && $3 <= $1' "$work/app.txt" | wc -l)
echo "start-up to the first paint (medians of $runs): nurelle ${aw} ms wall, ${ac} ms CPU;" \
    "minimal Qt Widgets program ${mw} ms wall, ${mc} ms CPU; the same with the main window's texts" \
    "${tw} ms wall, ${tc} ms CPU; store open and backed up at ${ar} ms"
awk -v a="$aw" -v m="$mw" -v ac="$ac" -v mc="$mc" -v ar="$ar" -v tw="$tw" -v tc="$tc" -v waited="$waited" -v runs="$runs" 'BEGIN {
    r = a / m; printf "bench-row:\tstart-up to the main window painted, wall\t%.1f ms\t%.1f ms\t%.2f×\t≤ 1.1×\t%s\n", a, m, r, r <= 1.1 ? "met" : "not met"
    r = ac / mc; printf "bench-row:\tstart-up to the main window painted, CPU\t%.1f ms\t%.1f ms\t%.2f×\t≤ 1.25×\t%s\n", ac, mc, r, r <= 1.25 ? "met" : "not met"
    # For reading, no goal: what showing the same words costs a minimal program, and what
    # the application adds to that.
    r = tw / m; printf "bench-row:\tfloor: minimal program with the main window'"'"'s texts, wall vs minimal\t%.1f ms\t%.1f ms\t%.2f×\t-\tfor reading\n", tw, m, r
    r = tc / mc; printf "bench-row:\tfloor: minimal program with the main window'"'"'s texts, CPU vs minimal\t%.1f ms\t%.1f ms\t%.2f×\t-\tfor reading\n", tc, mc, r
    r = ac / tc; printf "bench-row:\tstart-up CPU vs that floor\t%.1f ms\t%.1f ms\t%.2f×\t-\tfor reading\n", ac, tc, r
    printf "bench-row:\tfirst paint waits for the store (runs where it did)\t%d of %d (store ready at %.1f ms)\t-\t-\tnever\t%s\n", waited, runs, ar, waited == 0 ? "met" : "not met"
}' | collect

{ ./bench_store "$store" || echo "bench_store failed"; } | collect
# The completion's food index per key typed, at the delivered table and at 50,000 foods.
{ ./diet/bench_food_index "$store" || echo "bench_food_index failed"; } | collect

# Each subsystem's benchmarks, where built: each gets the folder of the built benchmark
# programs and the delivered store.
for part in reports foods diet analysis profile clients; do
    if [ -f "$root/bench/$part/run.sh" ]; then
        { bash "$root/bench/$part/run.sh" "$PWD" "$store" || echo "bench/$part/run.sh failed"; } | collect
    fi
done

echo
echo "| what | ours | yardstick | ratio | goal | verdict |"
echo "|---|---|---|---|---|---|"
sed 's/^bench-row:\t//' "$rows" | awk -F'\t' '{ printf "| %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6 }'
