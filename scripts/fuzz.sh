#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan) and
# runs them.
#   scripts/fuzz.sh [seconds]   explores each target for a while (default
#                               30) with a new random seed, keeping what it
#                               finds in build-fuzz/corpus-<target>
#   scripts/fuzz.sh --check     the test run's form: a fixed seed, a fixed
#                               number of inputs and a fresh corpus, so the
#                               same commit gives the same result every time
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-fuzz
export ASAN_OPTIONS=detect_leaks=1
limits=(-timeout=10 -rss_limit_mb=2048 -max_len=65536)
for target in dbf decimal; do
    if [[ "${1:-}" == "--check" ]]; then
        corpus="$(mktemp -d)"
        trap 'rm -rf "$corpus"' EXIT
        build-fuzz/fuzz_$target "$corpus" fuzz/seeds/$target -seed=1 -runs=20000 "${limits[@]}"
        rm -rf "$corpus"
    else
        mkdir -p build-fuzz/corpus-$target
        build-fuzz/fuzz_$target build-fuzz/corpus-$target fuzz/seeds/$target -max_total_time="${1:-30}" "${limits[@]}"
    fi
done
