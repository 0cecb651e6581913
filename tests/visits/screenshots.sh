#!/usr/bin/env bash
# Screenshots of the visit window and the trend, and the trend page and the prescription as
# PDF, in a real X server (Xvfb):
#   tests/visits/screenshots.sh [output folder]     (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-docs/screenshots}")
display=${NURELLE_XVFB_DISPLAY:-:93}
mkdir -p "$out"
work=$(mktemp -d)
cp build/tests/fixture/yfdb.dbz "$work/yfdb.dbz"
cp data/reports/*.rav "$work/"
chmod u+w "$work/yfdb.dbz"
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb; rm -rf "$work"' EXIT
sleep 1
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb "$OLDPWD/build/tests/visits/visit_screenshots" "$work/yfdb.dbz" "$out")
for pdf in yfcf sfqs; do
    pdftoppm -png -r 60 -singlefile "$out/$pdf.pdf" "$out/visits-$pdf"
    rm -f "$out/$pdf.pdf"
done
