#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config iproute2
  libgtest-dev libgmock-dev libbenchmark-dev
  libasio-dev libtinyxml2-dev libudev-dev libhidapi-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-qpa-plugins xvfb xauth libxcb1-dev fonts-wqy-microhei openbox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
