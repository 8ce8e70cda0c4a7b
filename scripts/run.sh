#!/usr/bin/env bash
# Installs what is needed, builds the program and starts Brindlework on its
# embedded SQLite database.
#   scripts/run.sh [folder]
# Without a folder: the current folder when it holds brindle.ini, else
# ~/Brindlework, set up on the first run. (The installed program started
# without a folder chooses for itself, docs/desktop.md.)
set -euo pipefail
here="$(pwd)"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh programs
program="$(pwd)/build/src/shell/brindlework"
cd "$here"
if [ $# -eq 0 ] && ! ls -A | grep -qix 'brindle\.ini'; then
    set -- "$HOME/Brindlework"
fi
exec "$program" "$@"
