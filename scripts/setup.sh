#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#
#   scripts/setup.sh          what the application and its tools need to be
#                             built and to run (./run.sh)
#   scripts/setup.sh --tests  that, and what the tests need (./test.sh)
#   scripts/setup.sh --fuzz   that, and clang for the fuzz targets
#
# Packages already present are skipped, so a second run is quick.
set -euo pipefail

# Building and running the application and its tools.
APP_PACKAGES=(
  build-essential cmake pkg-config gettext
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libonig-dev libsecret-1-dev libssl-dev
  curl libc-bin ffmpeg procps groff xdg-utils gnome-keyring
  fonts-dejavu-core fonts-vlgothic
)

# The tests: the test framework, the fake site, the X server and its test
# input, the private keyring session, screenshots, the memory checker and
# the browser, and a window manager for the window tests.
TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev
  python3 openssl
  xvfb xauth x11-utils libxtst-dev dbus dbus-x11 libglib2.0-bin
  valgrind imagemagick chromium openbox
)

# The fuzz targets (./test.sh --fuzz): clang with its libFuzzer and
# sanitizer runtimes. (The sanitizer run uses g++'s own runtimes.)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

PACKAGES=("${APP_PACKAGES[@]}")
case "${1:-}" in
  --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  --fuzz) PACKAGES+=("${TEST_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests | --fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
