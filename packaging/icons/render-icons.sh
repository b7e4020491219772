#!/usr/bin/env bash
# Renders the PNG sizes of the hicolor theme from dev.zorbel.Zorbel.svg (needs rsvg-convert,
# package librsvg2-bin). The PNGs are committed; run this again after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" dev.zorbel.Zorbel.svg -o "${size}x${size}.png"
done
