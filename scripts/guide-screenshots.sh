#!/usr/bin/env bash
# Takes the user guide's pictures (docs/userguide/images) from the program
# itself, off screen, on a new working folder with a few bookings of the
# coming days. Run it after a screen changed; then rebuild, which writes the
# help collection again.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -d build ] || scripts/build.sh
cmake --build build --target brindle-guideshots
QT_QPA_PLATFORM=offscreen BW_NO_KEYRING=1 BW_NO_SPLASH_WAIT=1 \
    build/src/shell/brindle-guideshots docs/userguide/images
