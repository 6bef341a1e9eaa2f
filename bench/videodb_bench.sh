#!/usr/bin/env bash
# Builds the search-result store benchmark (in build/ unless a build folder is
# given) and runs it. Further arguments go to the benchmark (the rounds).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target videodb_bench -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
"$build/bench/videodb_bench" "$@"
