// PDF files for the import tests, made on the spot with pdf-lib (and qpdf for a locked one).
'use strict';
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');
const { execFileSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, readFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');

// pages: [{ size: [width, height] in points, lines: texts drawn one under another (none: no text) }]
async function makePdf(pages) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  for (const { size = [612, 792], lines = [] } of pages) {
    const page = doc.addPage(size);
    page.drawRectangle({ x: 20, y: 20, width: size[0] / 3, height: size[1] / 4, color: rgb(0.2, 0.4, 0.8) });
    lines.forEach((line, i) => page.drawText(line, { x: 30, y: size[1] - 40 - i * 20, size: 12, font }));
  }
  // No page given, none made: pdf-lib would add a blank one.
  return Buffer.from(await doc.save({ addDefaultPage: false }));
}

// A page tree that is a bare node, without kids or a count: no page, though PDF.js reads it as one.
function barePageTreePdf() {
  return Buffer.from('%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n' +
    '2 0 obj\n<< /Type /Pages >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n');
}

// The same PDF locked with a user password, so that it cannot be opened without one.
function encryptPdf(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-pdf-'));
  try {
    writeFileSync(join(dir, 'open.pdf'), bytes);
    execFileSync('qpdf', ['--encrypt', 'user-secret', 'owner-secret', '256', '--',
      join(dir, 'open.pdf'), join(dir, 'locked.pdf')]);
    return readFileSync(join(dir, 'locked.pdf'));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A PDF header followed by nothing a PDF reader can make sense of.
function corruptPdf() {
  return Buffer.concat([Buffer.from('%PDF-1.7\n'), Buffer.alloc(2048, 0x5a), Buffer.from('\n%%EOF\n')]);
}

// Width and height of a PNG data URL, read from its header chunk.
function pngSize(dataUrl) {
  const prefix = 'data:image/png;base64,';
  if (!dataUrl.startsWith(prefix)) throw new Error(`not a PNG data URL: ${dataUrl.slice(0, 40)}`);
  const bytes = Buffer.from(dataUrl.slice(prefix.length), 'base64');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

module.exports = { makePdf, barePageTreePdf, encryptPdf, corruptPdf, pngSize };
