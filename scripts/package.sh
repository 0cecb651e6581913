#!/usr/bin/env bash
# Builds the Debian package nurelle_<version>_amd64.deb in build/ (configuring the build
# first if needed). Prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only what the package holds: the program and its data, not the tests.
ninja -C build -j"${NURELLE_JOBS:-2}" package_contents
(cd build && cpack -G DEB -B "$PWD/package" > package.log) || { cat build/package.log; exit 1; }
deb=$(ls -t build/package/nurelle_*_amd64.deb | head -n1)
echo "$deb"
