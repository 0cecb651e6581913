#!/usr/bin/env bash
# Installs what building, testing and running Nurelle need on Debian 12 (as root, no
# terminal needed), then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config ccache   # build
    unicode-data bzip2                        # Unihan readings for the pinyin initials table
    qt6-base-dev qt6-charts-dev libgl-dev     # Qt Widgets, PrintSupport, Charts
    libsqlcipher-dev sqlcipher                # the encrypted store (and its shell)
    libicu-dev                                # GBK lengths, pinyin initials
    fonts-noto-cjk                            # Simplified Chinese on screen and in PDFs
    qt6-translations-l10n                     # Qt's own dialogs and menus in Chinese
    desktop-file-utils                        # checks the menu entry of the Debian package
    lintian appstream                         # checks the Debian package and its AppStream data
    xvfb imagemagick poppler-utils            # real-window checks, screenshots, PDF pages
)

missing=()
for p in "${packages[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "setup: these packages are missing and need root to install: ${missing[*]}" >&2
        exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

build_type=${NURELLE_BUILD_TYPE:-RelWithDebInfo}
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type"
fi
cmake --build build
