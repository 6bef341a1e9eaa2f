#!/usr/bin/env bash
# Builds the libraries (in build/ unless a build folder is given), compiles
# the start-up benchmark against them and runs it on a private X display.
# Optional second argument: rounds per pair (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target strimora_ui run_folder -j "$(nproc)" > /dev/null
out="$build/bench"
mkdir -p "$out"
# shellcheck disable=SC2046
g++ -std=c++17 -O2 -Wall -Wextra -I src bench/startup_bench.cpp "$build/src/libstrimora_ui.a" \
  "$build/src/libstrimora_lib.a" $(wx-config --cxxflags --libs core,base,xml) \
  $(pkg-config --cflags --libs oniguruma libsecret-1 libcrypto) -o "$out/startup_bench"
NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$out/startup_bench" "$build/run" "$rounds"
