#!/usr/bin/env bash
# Builds (setting up first if needed) and starts Nurelle from its output folder, which
# holds the executable, the data store, the report projects and the settings file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/out
exec ./nurelle "$@"
