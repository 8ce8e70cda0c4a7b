#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Brindlework.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libgl1-mesa-dev
    libkainjow-mustache-dev libcurl4-openssl-dev qtkeychain-qt6-dev
    fonts-dejavu-core
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        postgresql postgresql-client
        python3 python3-dbf python3-dbfread python3-xlrd python3-aiosmtpd
        poppler-utils xvfb xauth clang
    )
fi
# Editing the screens' forms (--dev, also after --tests): Designer, and its
# development files for the plugin that shows the framework's controls.
for option in "$@"; do
    if [ "$option" = "--dev" ]; then
        packages+=(designer-qt6 qt6-tools-dev libqt6opengl6-dev)
    fi
done
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
