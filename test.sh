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
exec ./scripts/run-ctest.sh build 600 "$@"
