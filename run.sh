#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
echo "Building..."
./scripts/build.sh
if [ ! -x build/run/Pellavo2 ]; then
  echo "Built the libraries and tools; the application window is not part of this build yet."
  exit 0
fi
exec build/run/Pellavo2 "$@"
