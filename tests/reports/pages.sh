#!/usr/bin/env bash
# Renders every report from a filled copy of the delivered store to PDF and puts the first
# page of each, as a small PNG, in docs/screenshots/ (needs a built tree and pdftoppm).
#   bash tests/reports/pages.sh [output folder for the PDFs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/report_pages}
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$root/build/tests/reports/report_pages" \
    "$root/build/out/yfdb.dbz" "$root/data/reports" "$out" 2>/dev/null
mkdir -p "$root/docs/screenshots"
for name in yyfx yyfx_yf yyfx_rm sumrep tzbg yftzbg rmtzbg; do
    pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$out/$name.pdf" "$out/$name"
    # 256 colours keep the page sharp and the file small.
    convert "$out/$name.png" -colors 256 "PNG8:$root/docs/screenshots/report_$name.png"
done
ls -l "$root/docs/screenshots"/report_*.png
