#!/usr/bin/env bash
# Screenshots of the food windows in a real X server (Xvfb), for a person to look at:
#   tests/foods/screenshots.sh [output folder] [display]   (default docs/screenshots, :92)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-docs/screenshots}
display=${2:-:92}
mkdir -p "$out"
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb build/tests/foods/foods_screenshots build/out/yfdb.dbz "$out"
