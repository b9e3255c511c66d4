#!/usr/bin/env bash
# Builds the Debian package of Zorvand (Release, in build-package/ or $ZV_PACKAGE_DIR) and lists
# its files. On a fresh machine: sudo apt install ./zorvand_*.deb, then start "Zorvand (demo
# school)" from the menu or run zorvand-demo.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${ZV_PACKAGE_DIR:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVAND_TESTS=OFF "$@" >/dev/null
cmake --build "$dir" --target zorvand zorvand-admin zorvand_templates
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$dir"/zorvand_*.deb | head -1)
echo "package: $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,/Description:/p'
dpkg-deb --contents "$deb"
