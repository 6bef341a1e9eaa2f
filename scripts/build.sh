#!/usr/bin/env bash
# Configures and builds into build/, with the run folder in build/run/.
#
#   scripts/build.sh        everything: the application, its tools, the tests
#   scripts/build.sh --app  only the application and its tools (the run
#                           folder); a new build folder leaves the tests out,
#                           so the test packages are not needed
#
# Both share build/: once the tests are on they stay on, and going from one
# form to the other rebuilds nothing that is built already. The build tool's
# percentage lines show the progress; everything goes to build.log. It runs
# as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, else one per core (as do
# the sanitizer, fuzz and benchmark builds).
set -euo pipefail
cd "$(dirname "$0")/.."

target=all
configure=(-DSTRIMORA_BUILD_TESTS=ON)
case "${1:-}" in
  --app)
    target=run_folder
    configure=()
    [ -f build/CMakeCache.txt ] || configure=(-DSTRIMORA_BUILD_TESTS=OFF)
    ;;
  "") ;;
  *) echo "usage: $0 [--app]" >&2; exit 2 ;;
esac

: > build.log
if [ ! -f build/CMakeCache.txt ] || [ ${#configure[@]} -gt 0 ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >> build.log 2>&1 ||
    { cat build.log; exit 1; }
fi
if ! cmake --build build --target "$target" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" 2>&1 | tee -a build.log |
     grep --line-buffered -E '^\[ *[0-9]+%\]'; then
  grep -E 'error|Error' -A3 build.log | head -60
  echo "Build failed; see build.log"
  exit 1
fi
