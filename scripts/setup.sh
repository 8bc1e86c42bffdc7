#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the editor need.
# Skips apt-get entirely when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev libcurl4-gnutls-dev
  libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
  libxcursor-dev libgtk-3-dev libwebkit2gtk-4.0-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox x11-utils xdotool libxtst-dev
  # The live-preview sound test: a private sound server with a null sink that
  # ALSA's "default" device reaches through the pulse plugin.
  pulseaudio pulseaudio-utils libasound2-plugins
  # The end-to-end suite reads the text of the editor's messages off the screen.
  tesseract-ocr
  time
  # "Documentation..." opens the manual with the desktop's default PDF viewer.
  xdg-utils
  # The LV2 player: the LV2 C API, and lilv with its tools for the LV2 host test.
  lv2-dev lilv-utils liblilv-dev
  # The manual: Markdown to HTML to PDF, its text checked by the tests.
  pandoc weasyprint poppler-utils fonts-dejavu-core
  clang libclang-rt-14-dev
  # The real-time sanitizer build (test.sh); from Debian 12's security suite.
  clang-22 libclang-rt-22-dev
)

# Extra packages for the side-by-side engine benchmark (bench/peer.sh).
if [ "${1:-}" = "--bench" ]; then
  packages+=(fluidsynth python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
