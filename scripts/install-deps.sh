#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quorvin
# needs, skipping what is already present. Safe to run again.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev ccache pkg-config
  # libraries
  libfreetype-dev libfontconfig-dev fontconfig libpng-dev libjpeg-dev libtiff-dev libgif-dev zlib1g-dev libssl-dev
  qt6-base-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-fonttools python3-numpy fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 libcairo2-dev
  fonts-liberation fonts-liberation2 opentype-sanitizer fonts-wqy-zenhei
  xvfb xauth poppler-utils x11-utils
  # the desktop file and MIME type checks (tests/app)
  desktop-file-utils shared-mime-info
  # the overlap engine's reference and peers (tests/outline/overlap, benchmarks/overlap)
  python3-pyclipper python3-booleanoperations python3-fontforge
  # regenerating data/ (scripts/gen_data_files.py)
  unicode-data
  # OpenType, CFF and Type 1 peers and fixtures (tests/formats, fuzz seeds)
  afdko-bin t1utils python3-psautohint fonts-noto-cjk fonts-texgyre fonts-lmodern lmodern cm-super-minimal
  # generated fonts checked by shaping and by FreeType from Python
  libharfbuzz-bin python3-freetype
  # layout round trips, the OpenType generation peers and the time-stamp client
  fonts-noto-core libharfbuzz-dev fontmake python3-ufolib2 libcurl4-openssl-dev
  # a variable font whose instances serve as blending and multiple-master fixtures
  fonts-inter-variable
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# On a fresh machine the unattended upgrades often hold the package lock at
# first boot: wait for it rather than fail.
lock=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${lock[@]}" update -q || true
"${sudo_cmd[@]}" apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
