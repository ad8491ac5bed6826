#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (usage:
# install-deps.sh [voices] [window] [fuzz]).
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  g++ make cmake ninja-build pkg-config lld clang-format
  libsdl2-dev libx11-dev libgl-dev libegl-dev libopengl-dev libgl1-mesa-dri
  libimgui-dev libstb-dev libopenal-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  liblua5.1-0-dev lua5.1 libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg
  util-linux # flock: scripts/run-built.sh locks each headless run's copy of the game folder
)

# Optional groups, named as arguments: "voices" (espeak-ng and sox, to make the demo's voices
# again), "window" (Xvfb, xauth and ImageMagick, to run the program in a real X window and take
# screenshots of it), "xserver" (Xvfb alone: the tests run the program on an X server of their
# own where it is installed) and "fuzz" (clang and its libFuzzer runtime, for scripts/fuzz.sh).
for group in "$@"; do
  case "$group" in
    voices) PACKAGES+=(espeak-ng sox) ;;
    window) PACKAGES+=(xvfb xauth imagemagick x11-apps xdotool) ;;
    xserver) PACKAGES+=(xvfb) ;;
    fuzz) PACKAGES+=(clang libclang-rt-dev) ;;
    *) echo "install-deps: unknown group '$group' (voices, window, xserver, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
