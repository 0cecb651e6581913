#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs the
# whole suite under them (the short crash and fuzz runs included). Any report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The set-up's own build is long to read; it is shown only when it fails.
setup_log=$(mktemp)
if ! bash scripts/setup.sh > "$setup_log" 2>&1; then
    tail -n 60 "$setup_log" >&2
    echo "set-up failed (scripts/setup.sh): see above" >&2
    rm -f "$setup_log"
    exit 1
fi
rm -f "$setup_log"
if [ ! -f build-asan/build.ninja ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNURELLE_SANITIZE=ON
fi
cmake --build build-asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
ctest --output-on-failure -j "$(nproc)"
