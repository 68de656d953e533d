#!/usr/bin/env bash
# Draws the application icons (run once; the results are committed).
# A teal rounded tile with an open book in white.
set -euo pipefail
cd "$(dirname "$0")"
size=1024
convert -size ${size}x${size} xc:none \
  -fill '#0f766e' -draw "roundrectangle 64,64 960,960 180,180" \
  -fill '#14b8a6' -draw "roundrectangle 64,64 960,540 180,180" \
  -fill '#0f766e' -draw "rectangle 64,400 960,540" \
  -fill white -draw "polygon 240,330 500,380 500,760 240,710" \
  -fill white -draw "polygon 784,330 524,380 524,760 784,710" \
  -fill '#ccfbf1' -draw "rectangle 500,380 524,760" \
  master.png
convert master.png -resize 32x32 -depth 8 -define png:color-type=6 32x32.png
convert master.png -resize 128x128 -depth 8 -define png:color-type=6 128x128.png
convert master.png -resize 256x256 -depth 8 -define png:color-type=6 128x128@2x.png
convert master.png -depth 8 -define icon:auto-resize=256,128,48,32,16 icon.ico
# icns: "icns", total length, then typed entries holding PNG data (ic07 128px, ic08 256px).
node -e '
const fs = require("fs");
const entry = (type, file) => {
  const png = fs.readFileSync(file), head = Buffer.alloc(8);
  head.write(type, 0, "ascii"); head.writeUInt32BE(png.length + 8, 4);
  return Buffer.concat([head, png]);
};
const body = Buffer.concat([entry("ic07", "128x128.png"), entry("ic08", "128x128@2x.png")]);
const head = Buffer.alloc(8); head.write("icns", 0, "ascii"); head.writeUInt32BE(body.length + 8, 4);
fs.writeFileSync("icon.icns", Buffer.concat([head, body]));'
rm master.png
