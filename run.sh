#!/usr/bin/env bash
# Installs what the application needs, builds it and its tools (not the
# tests), and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
echo "Building the application..."
./scripts/build.sh --app
exec build/run/Pellavo2 "$@"
