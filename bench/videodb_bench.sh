#!/usr/bin/env bash
# Builds the core library (in build/ unless a build folder is given), compiles
# the search-result store benchmark against it and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target strimora_lib -j "$(nproc)" > /dev/null
out="$build/bench"
mkdir -p "$out"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -I src bench/videodb_bench.cpp "$build/src/libstrimora_lib.a" \
  $(wx-config --cxxflags --libs core,base,xml) $(pkg-config --cflags --libs oniguruma libsecret-1) \
  -o "$out/videodb_bench"
"$out/videodb_bench"
