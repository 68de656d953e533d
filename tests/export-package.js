// The course package as the author gets it: a course put into the editor, exported through the
// real button, caught as the browser's download, and read back, its raw ZIP records as well as its files.
'use strict';
const { readFile } = require('node:fs/promises');
const JSZip = require('jszip');

// Puts a course into the editor as an opened project does and shows the export step. `slides`:
// [{ name, dataUrl (else a drawn PNG of its own colour), transcript, hotspots }]; `videos`: MP4
// names to the text of a picked file. The title is typed, so the page sees it as the author's.
async function seedCourse(page, { title = 'Course', subtitle = '', slides = [{}], videos = {}, animation = 'curl' } = {}) {
  await page.evaluate(({ slideFields, videos, animation }) => {
    const drawn = (n) => {
      const canvas = document.createElement('canvas');
      canvas.width = 40;
      canvas.height = 30;
      const g = canvas.getContext('2d');
      g.fillStyle = `hsl(${(n * 67) % 360}, 60%, 45%)`;
      g.fillRect(0, 0, 40, 30);
      return canvas.toDataURL('image/png');
    };
    slides = slideFields.map((fields, n) => ({
      id: `s${n + 1}`, name: fields.name ?? `slide${n + 1}.png`, file: null, dataUrl: fields.dataUrl ?? drawn(n),
    }));
    hotspots = {};
    transcripts = {};
    slides.forEach((slide, n) => {
      if (slideFields[n].hotspots) hotspots[slide.id] = slideFields[n].hotspots;
      transcripts[slide.id] = slideFields[n].transcript ?? '';
    });
    videoFiles = {};
    for (const [name, text] of Object.entries(videos)) {
      Object.defineProperty(videoFiles, name, { value: new File([text], name, { type: 'video/mp4' }), enumerable: true, writable: true, configurable: true });
    }
    slideIdCounter = slides.length;
    selectedAnimation = animation;
    computePages();
    renderSlideGrid();
    switchStep(1);
  }, { slideFields: slides, videos, animation });
  await page.fill('#bookTitle', title);
  await page.fill('#bookSubtitle', subtitle);
  await page.click('.step-tab[data-step="5"]');
}

// Clicks the export button (or does `click`, which does) and waits for the download. Answers the
// suggested file name, the archive's bytes, its entries (zipEntries) and the files as JSZip reads them.
async function exportThroughButton(page, click = () => page.click('#exportBtn')) {
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 120000 }), click()]);
  const bytes = await readFile(await download.path());
  await page.waitForFunction(() => !/Generating/.test(document.getElementById('exportBtn').textContent));
  return { name: download.suggestedFilename(), bytes, entries: zipEntries(bytes), zip: await JSZip.loadAsync(bytes) };
}

// The entries of the central directory in their order: name (decoded as UTF-8 when flagged),
// the general-purpose flags, the method and both sizes, with the local header's name and method.
function zipEntries(bytes) {
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  if (end < 0) throw new Error('no end of central directory');
  const count = bytes.readUInt16LE(end + 10);
  let at = bytes.readUInt32LE(end + 16);
  const entries = [];
  for (let n = 0; n < count; n++) {
    if (bytes.readUInt32LE(at) !== 0x02014b50) throw new Error(`no central directory record ${n}`);
    const flags = bytes.readUInt16LE(at + 8);
    const nameLength = bytes.readUInt16LE(at + 28);
    const rawName = bytes.subarray(at + 46, at + 46 + nameLength);
    const local = bytes.readUInt32LE(at + 42);
    entries.push({
      name: rawName.toString(flags & 0x800 ? 'utf8' : 'latin1'),
      utf8: (flags & 0x800) !== 0,
      method: bytes.readUInt16LE(at + 10),
      compressedSize: bytes.readUInt32LE(at + 20),
      size: bytes.readUInt32LE(at + 24),
      localName: bytes.subarray(local + 30, local + 30 + bytes.readUInt16LE(local + 26)).toString(flags & 0x800 ? 'utf8' : 'latin1'),
      localMethod: bytes.readUInt16LE(local + 8),
    });
    at += 46 + nameLength + bytes.readUInt16LE(at + 30) + bytes.readUInt16LE(at + 32);
  }
  return entries;
}

// A file of the package as bytes, or as text.
async function entryBytes(zip, name) {
  const file = zip.file(name);
  if (!file) throw new Error(`no entry ${name}`);
  return Buffer.from(await file.async('uint8array'));
}

async function entryText(zip, name) {
  return (await entryBytes(zip, name)).toString('utf8');
}

module.exports = { seedCourse, exportThroughButton, zipEntries, entryBytes, entryText };
