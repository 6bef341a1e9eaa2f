#!/usr/bin/env bash
# Installs what the application and the tests need, builds everything, and
# runs every test. Exits non-zero on any failure.
#   ./test.sh [ctest arguments]             the suite (build/)
#   ./test.sh --sanitize [ctest arguments]  the suite under ASan and UBSan (build-sanitize/)
#   ./test.sh --fuzz SECONDS                every fuzz target for SECONDS (build-fuzz/)
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  --sanitize) shift; ./scripts/setup.sh --tests; exec ./scripts/test-sanitize.sh "$@" ;;
  --fuzz) shift; ./scripts/setup.sh --fuzz; exec ./scripts/test-fuzz.sh "$@" ;;
esac
./scripts/setup.sh --tests
echo "Building the application and the tests..."
./scripts/build.sh
cd build
export NO_AT_BRIDGE=1
# The tests keep their temporary files in a folder of their own. What they
# leave there is named and fails the run; the folder goes in any case, so
# the caller's TMPDIR is left as it was.
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/strimora-tests-XXXXXX")
trap 'rm -rf "$run_tmp"' EXIT
status=0
# Window tests need an X display: a private Xvfb for the whole run. The unit
# tests run without a display (tests/CMakeLists.txt).
TMPDIR="$run_tmp" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest -j "$(nproc)" --output-on-failure --timeout 600 "$@" || status=$?
left=$(find "$run_tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')
if [ -n "$left" ]; then
  echo "The tests left this behind in TMPDIR:"
  printf '%s\n' "$left" | sed 's/^/  /'
  status=1
fi
exit "$status"
