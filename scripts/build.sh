#!/usr/bin/env bash
# Configures and builds everything into build/, with the run folder in build/run/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRIMORA_BUILD_TESTS=ON > build.log 2>&1 || { cat build.log; exit 1; }
cmake --build build -j "$(nproc)" >> build.log 2>&1 || { grep -E 'error|Error' -A3 build.log | head -60; echo "Build failed; see build.log"; exit 1; }
