#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, asking apt
# only for packages that are missing. Safe to run again.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev fonts-dejavu-core
  libcli11-dev libpugixml-dev nlohmann-json3-dev
  clang libclang-rt-dev
  doxygen
  # The browser tests of the HTML reference and the schema check of the XML.
  chromium chromium-driver python3-selenium python3-markdown cmark libxml2-utils
  # The Windows build and its tests under Wine.
  g++-mingw-w64-x86-64-posix wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update
  # Through env: sudo drops the caller's environment.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
