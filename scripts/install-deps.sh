#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test Brindlework.
set -euo pipefail
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libgl1-mesa-dev
    libkainjow-mustache-dev libcurl4-openssl-dev libgmime-3.0-dev qtkeychain-qt6-dev
    libxcb1-dev libxcb-xinput-dev iso-codes qt6-tools-dev qt6-documentation-tools
    # Fonts for the scripts clients write in: Latin, Greek, Cyrillic, Arabic,
    # Hebrew, Indic and others (Noto core), Chinese, Japanese, Korean (CJK).
    fonts-dejavu-core fonts-noto-core fonts-noto-cjk
    # The application icon's PNG sizes are drawn from its SVG at build time.
    librsvg2-bin
    # lupdate, for the translation source of the program's texts.
    qt6-l10n-tools
    # libpq's header, for reading PostgreSQL results into cells.
    libpq-dev
)
if [ "${1:-}" = "--tests" ]; then
    packages+=(
        postgresql postgresql-client
        python3 python3-dbf python3-dbfread python3-xlrd python3-aiosmtpd python3-icalendar
        poppler-utils libreoffice-calc xdg-utils xvfb xauth clang
        # Checks the structure of the PDF files the program writes.
        qpdf
        # The off-screen platform most tests run on (X11's comes with Qt's GUI library).
        qt6-qpa-plugins
        # A desktop for the tests that need real windows
        # (scripts/desktop-session.sh): window manager, X tools, real input.
        openbox x11-utils xdotool
        # Checks of the desktop entries and the AppStream file; dpkg-shlibdeps for the package.
        desktop-file-utils appstream dpkg-dev
    )
fi
if [ "${1:-}" = "--bench" ] || [ "${2:-}" = "--bench" ]; then
    # The report benchmark compares with LibreOffice's headless conversion.
    packages+=(libreoffice-calc libreoffice-writer)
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
