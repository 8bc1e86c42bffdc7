#!/usr/bin/env bash
# Renders the toolbar icons (src/resources/icons/*.svg) to the 48x48 PNGs
# beside them, which the build embeds. Only needed after editing an SVG;
# needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../src/resources/icons"
for svg in *.svg; do
  rsvg-convert --width 48 --height 48 --format png --output "${svg%.svg}.png" "$svg"
done
