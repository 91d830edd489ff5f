#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages. Idempotent:
# does nothing when all packages are already present.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev
  tcl
  qt6-base-dev libgl-dev xvfb xauth
  python3
  libcanberra-dev libpulse-dev
  fonts-liberation2 fonts-dejavu-core fonts-wine
  libjpeg62-turbo-dev libpng-dev libgif-dev libtiff-dev
  libwmf-dev fonts-urw-base35 libemf2svg-dev libuemf-dev librsvg2-dev
  imagemagick libwmf-bin emf2svg librsvg2-bin
  # Media: sound and video, MIDI, the mixer and the test sound server, and
  # the tools that generate the test media.
  qt6-multimedia-dev libqt6multimedia6 gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-pulseaudio
  libfluidsynth-dev fluid-soundfont-gm pulseaudio pulseaudio-utils sox gstreamer1.0-tools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
