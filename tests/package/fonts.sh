#!/usr/bin/env bash
# Measures the windows with the usual CJK font (Noto Sans CJK) and with a lighter one Debian
# has (WenQuanYi Micro Hei), each alone beside DejaVu as a fresh system would have them, and
# puts the two looks of each window side by side in docs/screenshots/fonts/:
#   tests/package/fonts.sh            (needs a built tree, Xvfb, ImageMagick, both fonts)
set -euo pipefail
cd "$(dirname "$0")/../.."
out=build/fonts
rm -rf "$out"
mkdir -p "$out" docs/screenshots/fonts
display=${NURELLE_XVFB_DISPLAY:-:93}
Xvfb "$display" -screen 0 1366x900x24 > /dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
declare -A dirs=([noto]=/usr/share/fonts/opentype/noto [wqy]=/usr/share/fonts/truetype/wqy)
for set in noto wqy; do
    [ -d "${dirs[$set]}" ] || { echo "fonts.sh: ${dirs[$set]} is missing" >&2; exit 1; }
    cat > "$out/$set.conf" << CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>${dirs[$set]}</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$PWD/$out/cache-$set</cachedir>
  <!-- the system's rules (which family stands in for which), not its font folders -->
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
    FONTCONFIG_FILE="$PWD/$out/$set.conf" NURELLE_FIXTURE_STORE="$PWD/build/tests/fixture/yfdb.dbz" \
        NURELLE_SOURCE_DIR="$PWD" NURELLE_RECIPE_PICTURES="$PWD/build/out/sp" DISPLAY=$display QT_QPA_PLATFORM=xcb \
        build/tests/font_fit "$out/$set" | tee "$out/$set.txt"
done
for set in noto wqy; do
    # The reports too: their tables flow with the font's line height.
    FONTCONFIG_FILE="$PWD/$out/$set.conf" QT_QPA_PLATFORM=offscreen \
        build/tests/reports/report_pages build/out/yfdb.dbz data/reports "$out/reports-$set" > /dev/null 2>&1
    for name in yyfx sumrep tzbg yftzbg; do
        pdftoppm -png -r 72 -f 1 -l 1 -singlefile "$out/reports-$set/$name.pdf" "$out/reports-$set/$name"
        echo "$set $name: $(pdfinfo "$out/reports-$set/$name.pdf" | sed -n 's/^Pages: *//p') pages," \
            "fonts $(pdffonts "$out/reports-$set/$name.pdf" | tail -n +3 | awk '{print $1}' | sort -u | xargs)"
    done
done
for name in yyfx sumrep tzbg yftzbg; do
    convert "$out/reports-noto/$name.png" "$out/reports-wqy/$name.png" +append -colors 256 \
        "PNG8:docs/screenshots/fonts/report_$name.png"
done
for picture in "$out"/noto/*.png; do
    name=$(basename "$picture" .png)
    # Half size, 256 colours: enough to see a cut or a shifted text, small in the repository.
    convert "$picture" "$out/wqy/$name.png" -resize 50% +append -colors 256 "PNG8:docs/screenshots/fonts/$name.png"
done
ls -l docs/screenshots/fonts
