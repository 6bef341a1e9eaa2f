#!/usr/bin/env bash
# Installs the Debian packages the build, the application and the tests need.
# Packages already present are skipped, so a second run is quick.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config gettext
  libwxgtk3.2-dev libonig-dev libsecret-1-dev
  googletest libgtest-dev libgmock-dev
  curl libc-bin ffmpeg procps python3 openssl libssl-dev groff
  xvfb xauth x11-utils xdg-utils dbus dbus-x11 gnome-keyring libglib2.0-bin
  valgrind imagemagick fonts-dejavu-core chromium
)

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
