// Imports a generated 100-page PDF into the editor in headless Chromium and reports the time per page
// (drawing and PNG encoding included) and the memory it takes, beside poppler's pdftoppm at the same
// resolution (144 dpi = scale 2). Run by hand: node bench/pdf-import.js [pages]
// Targets: at most 100 ms per page; the heap grows by no more than the slides' own data.
'use strict';
const { PDFDocument, StandardFonts, rgb } = require('pdf-lib');
const { execFileSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, readFileSync, rmSync } = require('node:fs');
const { tmpdir, loadavg, cpus } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../tests/harness');
const { rendererRss } = require('./chromium-memory');

const pageCount = Number(process.argv[2] || 100);
const imageEvery = 10;

async function makeBenchPdf(dir) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.Helvetica);
  const bold = await doc.embedFont(StandardFonts.HelveticaBold);
  const photo = await doc.embedJpg(execFileSync('convert', ['-size', '1200x800', 'plasma:fractal', '-quality', '85', 'jpg:-']));
  const paragraph = 'Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.';
  for (let n = 1; n <= pageCount; n++) {
    const page = doc.addPage([612, 792]);
    page.drawText(`Chapter ${n}`, { x: 50, y: 730, size: 28, font: bold });
    for (let line = 0; line < 14; line++) {
      page.drawText(paragraph.slice(0, 70 + (line * 7) % 50), { x: 50, y: 690 - line * 16, size: 11, font });
    }
    // Vector drawing: a chart of bars, circles, a grid and a curve.
    for (let bar = 0; bar < 8; bar++) {
      page.drawRectangle({ x: 60 + bar * 60, y: 200, width: 40, height: 40 + ((n * 37 + bar * 53) % 180), color: rgb(bar / 8, 0.4, 1 - bar / 8) });
    }
    for (let ring = 0; ring < 5; ring++) {
      page.drawCircle({ x: 480, y: 120, size: 10 + ring * 12, borderColor: rgb(0.9, 0.3, 0.1), borderWidth: 1.5 });
    }
    for (let grid = 0; grid <= 10; grid++) {
      page.drawLine({ start: { x: 50, y: 180 + grid * 25 }, end: { x: 560, y: 180 + grid * 25 }, thickness: 0.5, color: rgb(0.7, 0.7, 0.7) });
    }
    page.drawSvgPath('M 0 0 C 60 -120, 140 120, 200 0 S 340 -120, 400 0', { x: 80, y: 100, borderColor: rgb(0.1, 0.6, 0.3), borderWidth: 3 });
    if (n % imageEvery === 0) page.drawImage(photo, { x: 300, y: 420, width: 260, height: 173 });
  }
  const path = join(dir, 'bench.pdf');
  writeFileSync(path, await doc.save());
  return path;
}

async function importInBrowser(pdfPath) {
  const browser = await launchBrowser();
  const { context, page } = await openEditor(browser);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const heapUsed = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'JSHeapUsedSize').value;
  await cdp.send('HeapProfiler.collectGarbage');
  const heapBefore = await heapUsed();
  const rssBefore = rendererRss(process.pid);

  // The page notes when each page starts and when the import ends, on its own clock.
  await page.evaluate(() => {
    window.benchMarks = [];
    const text = document.getElementById('pdfProgressText');
    new MutationObserver(() => window.benchMarks.push([text.textContent, performance.now()]))
      .observe(text, { childList: true, characterData: true, subtree: true });
  });
  const samples = [];
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      samples.push({ heap: await heapUsed(), rss: rendererRss(process.pid), slides: await page.evaluate(() => slides.length) });
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  })();
  await page.setInputFiles('#fileInput', { name: 'bench.pdf', mimeType: 'application/pdf', buffer: readFileSync(pdfPath) });
  await page.waitForFunction(() => /^(Done|Error)/.test(document.getElementById('pdfProgressText').textContent), null, { timeout: 0 });
  sampling = false;
  await sampler;

  const result = await page.evaluate(() => ({
    marks: window.benchMarks,
    slides: slides.length,
    slideBytes: slides.reduce((sum, s) => sum + s.dataUrl.length, 0),
    line: document.getElementById('pdfProgressText').textContent,
  }));
  await cdp.send('HeapProfiler.collectGarbage');
  const heapAfter = await heapUsed();
  const rssAfter = rendererRss(process.pid);
  await browser.close();

  const firstPage = result.marks.find(([line]) => line.startsWith('Converting page 1 '))[1];
  const done = result.marks[result.marks.length - 1][1];
  const opened = result.marks[0][1];
  // Memory growth against the number of slides while pages join; the grid of full-size cards is drawn
  // once the last page has joined, so samples from then on belong to it and not to the conversion.
  const converting = samples.filter((s) => s.slides > 0 && s.slides < pageCount);
  const early = converting[0];
  const late = converting[converting.length - 1];
  const perSlide = (key) => (early && late.slides > early.slides ? (late[key] - early[key]) / (late.slides - early.slides) : NaN);
  return {
    ...result, heapBefore, heapAfter, rssBefore, rssAfter,
    msPerPage: (done - firstPage) / pageCount,
    msTotal: done - opened,
    peakHeap: Math.max(...converting.map((s) => s.heap)),
    peakRss: Math.max(...converting.map((s) => s.rss)),
    heapPerPage: perSlide('heap'),
    rssPerPage: perSlide('rss'),
  };
}

function pdftoppmTime(pdfPath, dir) {
  const start = process.hrtime.bigint();
  execFileSync('pdftoppm', ['-r', '144', '-png', pdfPath, join(dir, 'page')]);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

(async () => {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  try {
    const pdfPath = await makeBenchPdf(dir);
    console.log(`PDF: ${pageCount} pages, ${mib(readFileSync(pdfPath).length)}, image on every ${imageEvery}th page`);
    console.log(`machine: ${cpus().length} CPUs, load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
    const run = await importInBrowser(pdfPath);
    const popplerMs = pdftoppmTime(pdfPath, dir);
    console.log(`editor: ${run.slides} slides, "${run.line}"`);
    console.log(`editor: ${run.msPerPage.toFixed(1)} ms per page (draw, text, PNG), ${(run.msTotal / 1000).toFixed(2)} s in all`);
    console.log(`pdftoppm -r 144 -png: ${(popplerMs / pageCount).toFixed(1)} ms per page, ${(popplerMs / 1000).toFixed(2)} s in all`);
    console.log(`ratio editor / pdftoppm: ${(run.msTotal / popplerMs).toFixed(2)}`);
    // Large strings such as the data URLs live outside the JS heap that V8 reports.
    console.log(`JS heap (objects, without the data URLs' text): ${mib(run.heapBefore)} before, peak ${mib(run.peakHeap)}, ${mib(run.heapAfter)} after (collected)`);
    console.log(`slides' own data (PNG data URLs): ${mib(run.slideBytes)}`);
    console.log(`growth per page while converting: JS heap ${mib(run.heapPerPage)}, renderer RSS ${mib(run.rssPerPage)} (PNG data URL per page: ${mib(run.slideBytes / run.slides)})`);
    console.log(`renderer memory (RSS): ${mib(run.rssBefore)} before, peak ${mib(run.peakRss)} while converting, ${mib(run.rssAfter)} once the grid shows every slide at full size`);
    console.log(`target 100 ms per page: ${run.msPerPage <= 100 ? 'met' : 'missed'}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
})();
