#!/usr/bin/env bash
# Runs ctest in a build folder on a private Xvfb, every core busy:
#   scripts/run-ctest.sh BUILD_DIR TIMEOUT_SECONDS [ctest arguments]
# The tests keep their temporary files in a folder of their own. What they
# leave there is named and fails the run; the folder goes in any case, so
# the caller's TMPDIR is left as it was.
set -euo pipefail
build=$1
timeout=$2
shift 2
cd "$build"
export NO_AT_BRIDGE=1
run_tmp=$(mktemp -d "${TMPDIR:-/tmp}/strimora-tests-XXXXXX")
trap 'rm -rf "$run_tmp"' EXIT
status=0
# Window tests need an X display: a private Xvfb for the whole run. The unit
# tests run without a display (tests/CMakeLists.txt).
TMPDIR="$run_tmp" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest -j "$(nproc)" --output-on-failure --timeout "$timeout" "$@" || status=$?
left=$(find "$run_tmp" -mindepth 1 -maxdepth 1 -printf '%f\n')
if [ -n "$left" ]; then
  echo "The tests left this behind in TMPDIR:"
  printf '%s\n' "$left" | sed 's/^/  /'
  status=1
fi
exit "$status"
