// A window's pixels as the X server holds them, read in this process from one xwd dump: a
// screenshot costs one small process, never an ImageMagick start per picture or per cell, which
// alone takes seconds on a busy machine. Written out as PNG for a person to look at.
'use strict';
const { execFileSync } = require('node:child_process');
const { writeFileSync } = require('node:fs');
const { deflateSync } = require('node:zlib');

const xwdHeaderFields = ['headerSize', 'fileVersion', 'pixmapFormat', 'pixmapDepth', 'width', 'height', 'xOffset',
  'byteOrder', 'bitmapUnit', 'bitmapBitOrder', 'bitmapPad', 'bitsPerPixel', 'bytesPerLine', 'visualClass',
  'redMask', 'greenMask', 'blueMask', 'bitsPerRgb', 'colormapEntries', 'colourCount'];
const zPixmap = 2;
const trueColour = 4;
const xwdColourBytes = 12;

// Where the 8 bits that `mask` picks out of a pixel begin.
function shiftOf(mask) {
  const shift = 31 - Math.clz32(mask & -mask);
  if (mask >>> shift !== 0xff) throw new Error(`a colour mask of ${mask.toString(16)}, not of 8 bits`);
  return shift;
}

// An xwd dump of a true-colour window of 8 bits a channel as { width, height, rgb }, rgb holding three
// bytes a pixel, row after row.
function readXwd(dump) {
  const header = Object.fromEntries(xwdHeaderFields.map((name, n) => [name, dump.readUInt32BE(4 * n)]));
  if (header.pixmapFormat !== zPixmap || header.visualClass !== trueColour || header.bitsPerPixel !== 32) {
    throw new Error(`an xwd dump of format ${header.pixmapFormat}, visual class ${header.visualClass} and ` +
      `${header.bitsPerPixel} bits a pixel, not a 32-bit true-colour picture`);
  }
  const { width, height, bytesPerLine } = header;
  const start = header.headerSize + header.colourCount * xwdColourBytes;
  const pixelAt = header.byteOrder === 0 ? (at) => dump.readUInt32LE(at) : (at) => dump.readUInt32BE(at);
  const [red, green, blue] = [header.redMask, header.greenMask, header.blueMask].map(shiftOf);
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const pixel = pixelAt(start + y * bytesPerLine + 4 * x);
      const to = 3 * (y * width + x);
      rgb[to] = (pixel >>> red) & 0xff;
      rgb[to + 1] = (pixel >>> green) & 0xff;
      rgb[to + 2] = (pixel >>> blue) & 0xff;
    }
  }
  return { width, height, rgb };
}

// The X window `id` now: { width, height, rgb }.
function windowPixels(id) {
  return readXwd(execFileSync('xwd', ['-silent', '-nobdrs', '-id', String(id)], { maxBuffer: 256 * 1024 * 1024 }));
}

// The pixels of the rectangle at (x, y) of `image`, three bytes each, row after row.
function cropped(image, x, y, width, height) {
  const rows = [];
  for (let row = y; row < y + height; row++) {
    const from = 3 * (row * image.width + x);
    rows.push(image.rgb.subarray(from, from + 3 * width));
  }
  return Buffer.concat(rows);
}

function distinctColours(image) {
  const colours = new Set();
  for (let at = 0; at < image.rgb.length; at += 3) colours.add(image.rgb.readUIntBE(at, 3));
  return colours.size;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = crcTable[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typed = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

// `image` as an 8-bit RGB PNG file, every row unfiltered.
function writePng(file, image) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(image.width, 0);
  header.writeUInt32BE(image.height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const rows = [];
  for (let y = 0; y < image.height; y++) {
    rows.push(Buffer.from([0]), image.rgb.subarray(3 * y * image.width, 3 * (y + 1) * image.width));
  }
  writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(Buffer.concat(rows), { level: 1 })),
    pngChunk('IEND', Buffer.alloc(0)),
  ]));
}

module.exports = { windowPixels, cropped, distinctColours, writePng };
