#!/usr/bin/env bash
# Configures and builds into ./build (Ninja, RelWithDebInfo).
#   scripts/build.sh [-Doption=value...] [target...]
# Without a target everything is built (tests and benchmarks included);
# "programs" builds only what a user runs.
set -euo pipefail
cd "$(dirname "$0")/.."
options=()
targets=()
for arg in "$@"; do
    case "$arg" in
        -D* | -U*) options+=("$arg") ;;
        *) targets+=(--target "$arg") ;;
    esac
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build build --parallel "${targets[@]}"
