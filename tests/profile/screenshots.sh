#!/usr/bin/env bash
# Screenshots of the profile window in its three stage layouts, in a real X server (Xvfb):
#   tests/profile/screenshots.sh [output folder]     (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-docs/screenshots}
display=${NURELLE_XVFB_DISPLAY:-:94}
mkdir -p "$out"
work=$(mktemp -d)
cp build/tests/fixture/yfdb.dbz "$work/yfdb.dbz"
chmod u+w "$work/yfdb.dbz"
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
sleep 1
DISPLAY=$display QT_QPA_PLATFORM=xcb build/tests/profile/profile_screenshots "$work/yfdb.dbz" "$out"
