#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is
# missing. Safe to run again: it does nothing once everything is there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins qt6-svg-dev
  zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps xdotool imagemagick fonts-liberation fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  clang libclang-rt-14-dev ffmpeg
  libgraphicsmagick1-dev liblzma-dev hyperfine libxcb1-dev python3
  gstreamer1.0-plugins-ugly wine pulseaudio xscreensaver ccache osslsigncode openssl
  x11-utils clang-format-14 clang-tidy-14
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run as root (or install them with apt-get) and try again" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
