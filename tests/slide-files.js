// Feeding files to the editor's step 1 the two ways an author does: the file picker and a drop.
'use strict';
const { nextFrames } = require('./harness');

const PDF_ERROR_TEXT = 'Error: Could not process this PDF. It may be corrupted or password-protected.';

// files: [{ name, mimeType, buffer }]
async function pickFiles(page, files) {
  await page.setInputFiles('#fileInput', files);
}

// Drops the files on the element as the system would, through a DataTransfer. Tells whether the
// page cancelled the drag-over and the drop (a drop the page does not cancel is left to the browser).
async function dropFiles(page, selector, files) {
  const encoded = files.map(({ name, mimeType, buffer }) => ({ name, mimeType, base64: buffer.toString('base64') }));
  return page.evaluate(({ selector, encoded }) => {
    const transfer = new DataTransfer();
    for (const { name, mimeType, base64 } of encoded) {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], name, { type: mimeType }));
    }
    const target = document.querySelector(selector);
    const fire = (type) => !target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return { dragOverCancelled: fire('dragover'), dropCancelled: fire('drop') };
  }, { selector, encoded });
}

// Resolves once the progress line shows the end of a PDF import (the closing or the error line).
async function waitForPdfEnd(page) {
  await page.waitForFunction((errorText) => {
    const line = document.getElementById('pdfProgressText').textContent;
    return line === errorText || line.startsWith(t('donePages') + ' \u2014 ');
  }, PDF_ERROR_TEXT, { timeout: 90000 });
}

function waitForSlides(page, count) {
  return page.waitForFunction((n) => slides.length === n, count, { timeout: 90000 });
}

// The shared state as the other parts of the editor see it, and the grid as the next frame shows it.
async function slideState(page) {
  await nextFrames(page);
  return page.evaluate(() => ({
    slides: slides.map((s) => ({ id: s.id, name: s.name, hasFile: s.file instanceof File, dataUrl: s.dataUrl })),
    transcripts: { ...transcripts },
    hotspots: JSON.parse(JSON.stringify(hotspots)),
    pages: pages.map((p) => ({ type: p.type, slideIndices: p.slideIndices })),
    cards: document.querySelectorAll('#slideGrid .slide-card').length,
  }));
}

function progressBox(page) {
  return page.evaluate(() => ({
    shown: getComputedStyle(document.getElementById('pdfProgress')).display !== 'none',
    line: document.getElementById('pdfProgressText').textContent,
    bar: document.getElementById('pdfProgressBar').style.width,
  }));
}

module.exports = { PDF_ERROR_TEXT, pickFiles, dropFiles, waitForPdfEnd, waitForSlides, slideState, progressBox };
