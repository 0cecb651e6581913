#!/usr/bin/env bash
# Builds (setting up first if needed) and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
# The Debian package as a user meets it (switching to an unprivileged user needs root).
if [ "$(id -u)" -eq 0 ]; then
    bash tests/package/check.sh || { echo "Debian package check failed (tests/package/check.sh): see above" >&2; exit 1; }
else
    echo "Debian package check skipped: it needs root to start the program as another user"
fi
cd build
ctest --output-on-failure -j "$(nproc)"
