#!/usr/bin/env bash
# Installs what is needed, builds, starts a PostgreSQL server on loopback
# for the shared-database tests and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
scripts/build.sh
source scripts/pg-test-server.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
# A fuzz run of the table-file reader, the same inputs on every run.
scripts/fuzz.sh --check
