#!/usr/bin/env bash
# Pictures of every window as it opens, in a real X server (Xvfb), for a person to look at:
#   tests/smoke/gallery.sh [output folder]     (default build/gallery)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/gallery}")
mkdir -p "$out"
Xvfb :97 -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
DISPLAY=:97 QT_QPA_PLATFORM=xcb NURELLE_SOURCE_DIR=$PWD NURELLE_FIXTURE_STORE=$PWD/build/tests/fixture/yfdb.dbz \
    build/tests/reliability/window_gallery "$out"
