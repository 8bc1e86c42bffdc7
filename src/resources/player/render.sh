#!/usr/bin/env bash
# Renders the player's built-in images (the SVG sources beside this script) to
# the PNGs the build embeds, at their own sizes. Only needed after editing an
# SVG; needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for svg in *.svg; do
  rsvg-convert --format png --output "${svg%.svg}.png" "$svg"
done
