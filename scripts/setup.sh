#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the window need, only when one is missing.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config g++ clang clang-format libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libepoxy-dev libglm-dev zlib1g-dev
  librecast-dev libsqlite3-dev nlohmann-json3-dev libboost1.81-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri mesa-utils python3
)
# The browser build and its tests (make web, make test): emscripten and a headless Chromium.
[ "${1:-}" = "--web" ] && PKGS+=(emscripten chromium)
# Node.js ships npm itself on some images; Debian's npm package only when the command is missing.
command -v node >/dev/null 2>&1 || PKGS+=(nodejs)
command -v npm >/dev/null 2>&1 || PKGS+=(npm)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
