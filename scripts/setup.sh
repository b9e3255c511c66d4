#!/usr/bin/env bash
# Installs the Debian packages Zorvand needs to build, run and test. Safe to run again: packages
# already present are skipped, so a second run takes seconds.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6opengl6-dev qt6-charts-dev
  qt6-translations-l10n
  libsodium-dev libsqlite3-dev libxlsxwriter-dev libgtest-dev libgmock-dev libbenchmark-dev libpq-dev
  libical-dev tzdata
  postgresql postgresql-client
  fonts-noto-core fonts-dejavu-core
  xvfb xauth poppler-utils unzip
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
