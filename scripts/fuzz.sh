#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and
# runs each for a short while: scripts/fuzz.sh [seconds per target, default 30].
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz
mkdir -p build-fuzz/corpus-dbf
export ASAN_OPTIONS=detect_leaks=1
build-fuzz/fuzz_dbf build-fuzz/corpus-dbf fuzz/seeds/dbf -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
