#!/usr/bin/env bash
# Screenshots of the start-up windows in a real X server (Xvfb), for a person to look at:
#   tests/smoke/run.sh [output folder]     (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/screenshots}
mkdir -p "$out"
Xvfb :98 -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
DISPLAY=:98 QT_QPA_PLATFORM=xcb build/tests/smoke_screenshots "$out"
