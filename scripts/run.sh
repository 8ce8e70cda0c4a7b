#!/usr/bin/env bash
# Installs what is needed, builds, and starts Brindlework in a working
# folder (default ~/Brindlework) on its embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
workdir="${1:-$HOME/Brindlework}"
exec build/src/shell/brindlework "$workdir"
