// Exports a generated course of 100 slides (noisy PNGs of about 0.35 MB, which no compression
// shrinks) as a SCORM package through the export button in headless Chromium, and reports the time
// from the click to the saved download and the memory it takes, beside `zip -0 -r` of the unpacked
// package's tree and beside the floor of the ZIP library: JSZip alone storing the same entries, made
// ready as byte arrays beforehand, in the same page, downloaded the same way. The three take turns,
// so that the machine's load weighs on them alike. Run by hand: node bench/export.js [slides] [runs]
// Target: the export within 2 times the time of zip -0.
'use strict';
const { execFileSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, copyFileSync, statSync, rmSync } = require('node:fs');
const { tmpdir, loadavg, cpus } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../tests/harness');
const { chromiumRss, rendererRss } = require('./chromium-memory');
const { makeNoiseSlides } = require('./noise-slides');
const { zipStoreRun } = require('./zip-store');

const slideCount = Number(process.argv[2] || 100);
const runs = Number(process.argv[3] || 5);

// The slides as an opened project holds them, each with a hotspot and a transcript; SCORM on.
async function seedBenchCourse(page, slideFiles) {
  await page.evaluate(() => { slides = []; hotspots = {}; transcripts = {}; });
  for (const { name, bytes } of slideFiles) {
    await page.evaluate(({ name, dataUrl }) => {
      const id = `s${slides.length + 1}`;
      slides.push({ id, name, file: null, dataUrl });
      hotspots[id] = [{ x: 50, y: 50, label: 'Note', type: 'text', textContent: `About ${name}` }];
      transcripts[id] = `Text of ${name}`;
    }, { name, dataUrl: `data:image/png;base64,${bytes.toString('base64')}` });
  }
  await page.evaluate(() => { slideIdCounter = slides.length; computePages(); });
  await page.fill('#bookTitle', 'Export benchmark');
  await page.click('.step-tab[data-step="5"]');
  await page.check('#scormToggle');
  // The page notes when it hands an archive to the browser, and keeps the export's for the floor.
  await page.evaluate(() => {
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.handedOver = performance.now();
      window.lastArchive = blob;
      return createObjectURL.call(URL, blob);
    };
    document.getElementById('exportBtn').addEventListener('click', () => { window.clicked = performance.now(); }, true);
  });
}

// The entries of the archive just exported, read back into byte arrays: the floor's input.
function prepareFloor(page) {
  return page.evaluate(async () => {
    const zip = await JSZip.loadAsync(window.lastArchive);
    window.lastArchive = null;
    window.floorEntries = [];
    for (const file of Object.values(zip.files)) {
      window.floorEntries.push({ name: file.name, dir: file.dir, bytes: file.dir ? null : await file.async('uint8array') });
    }
  });
}

// The floor: JSZip storing the ready entries in their order, its blob downloaded as the export does.
function startFloor(page) {
  return page.evaluate(() => {
    window.clicked = performance.now();
    const zip = new JSZip();
    for (const entry of window.floorEntries) {
      if (entry.dir) zip.folder(entry.name);
      else zip.file(entry.name, entry.bytes);
    }
    zip.generateAsync({ type: 'blob', compression: 'STORE' }).then((blob) => {
      window.floorEntries = null;
      const url = URL.createObjectURL(blob);
      const link = document.createElement('a');
      link.href = url;
      link.download = 'floor.zip';
      link.click();
      URL.revokeObjectURL(url);
    });
  });
}

// One run of `start` (a click that ends in a download): click to the page's hand-over and to the
// saved file, with peak memory meanwhile.
async function timedDownload(page, cdp, start) {
  await cdp.send('HeapProfiler.collectGarbage');
  const before = { all: chromiumRss(process.pid), renderer: rendererRss(process.pid) };
  const peak = { ...before, heap: 0 };
  let sampling = true;
  const sampler = (async () => {
    while (sampling) {
      peak.all = Math.max(peak.all, chromiumRss(process.pid));
      peak.renderer = Math.max(peak.renderer, rendererRss(process.pid));
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  })();
  const heapSampler = (async () => {
    while (sampling) {
      const { metrics } = await cdp.send('Performance.getMetrics');
      peak.heap = Math.max(peak.heap, metrics.find((m) => m.name === 'JSHeapUsedSize').value);
    }
  })();
  const startTime = process.hrtime.bigint();
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 0 }), start()]);
  const path = await download.path();
  const savedMs = Number(process.hrtime.bigint() - startTime) / 1e6;
  sampling = false;
  await Promise.all([sampler, heapSampler]);
  const inPageMs = await page.evaluate(() => window.handedOver - window.clicked);
  return { download, path, savedMs, inPageMs, before, peak };
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');

function memoryLine(name, result) {
  const { before, peak } = result;
  return `memory, ${name}: Chromium in all ${mib(before.all)} before, peak ${mib(peak.all)} (+${mib(peak.all - before.all)}); ` +
    `renderer ${mib(before.renderer)} before, peak ${mib(peak.renderer)} (+${mib(peak.renderer - before.renderer)}); JS heap peak ${mib(peak.heap)}`;
}

(async () => {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  const browser = await launchBrowser();
  try {
    mkdirSync(join(dir, 'slides'));
    const slideFiles = makeNoiseSlides(join(dir, 'slides'), slideCount);
    const slideBytes = slideFiles.reduce((sum, s) => sum + s.bytes.length, 0);
    console.log(`course: ${slideFiles.length} slides, ${mib(slideBytes)} of PNG (${(slideBytes / slideFiles.length / 1e6).toFixed(2)} MB each)`);
    console.log(`machine: ${cpus().length} CPUs, load ${load()}`);

    const { context, page } = await openEditor(browser);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await seedBenchCourse(page, slideFiles);
    const exports = [];
    const floors = [];
    const zipRuns = [];
    let floorSize = 0;
    for (let n = 0; n < runs; n++) {
      const exported = await timedDownload(page, cdp, () => page.click('#exportBtn'));
      if (n === 0) {
        copyFileSync(exported.path, join(dir, 'course.zip'));
        execFileSync('unzip', ['-q', 'course.zip', '-d', 'tree'], { cwd: dir });
      }
      await exported.download.delete();
      exports.push(exported);
      await prepareFloor(page);
      const floor = await timedDownload(page, cdp, () => startFloor(page));
      floorSize = statSync(floor.path).size;
      await floor.download.delete();
      floors.push(floor);
      zipRuns.push(zipStoreRun(join(dir, 'tree'), join(dir, 'stored.zip')));
      console.log(`run ${n + 1} (load ${load()}): export ${exported.inPageMs.toFixed(0)} ms to hand-over, ${exported.savedMs.toFixed(0)} ms to saved file; ` +
        `JSZip floor ${floor.inPageMs.toFixed(0)} ms, ${floor.savedMs.toFixed(0)} ms; zip -0 -r ${zipRuns[n].ms.toFixed(0)} ms`);
    }

    const exportMs = median(exports.map((r) => r.savedMs));
    const floorMs = median(floors.map((r) => r.savedMs));
    const zipMs = median(zipRuns.map((r) => r.ms));
    console.log(`package: ${mib(statSync(join(dir, 'course.zip')).size)} (JSZip floor: ${mib(floorSize)}, zip -0 -r of its tree: ${mib(statSync(join(dir, 'stored.zip')).size)})`);
    console.log(`median, click to saved file: export ${exportMs.toFixed(0)} ms, JSZip floor ${floorMs.toFixed(0)} ms, zip -0 -r ${zipMs.toFixed(0)} ms`);
    console.log(`median, click to hand-over in the page: export ${median(exports.map((r) => r.inPageMs)).toFixed(0)} ms, JSZip floor ${median(floors.map((r) => r.inPageMs)).toFixed(0)} ms`);
    console.log(`ratio export / zip -0: ${(exportMs / zipMs).toFixed(2)} (target 2): ${exportMs <= 2 * zipMs ? 'met' : 'missed'}; ` +
      `JSZip floor / zip -0: ${(floorMs / zipMs).toFixed(2)}; export / JSZip floor: ${(exportMs / floorMs).toFixed(2)}`);
    console.log(memoryLine('last export', exports[exports.length - 1]));
    console.log(memoryLine('last JSZip floor', floors[floors.length - 1]));
    console.log(`memory, zip -0 -r: peak ${mib(median(zipRuns.map((r) => r.maxRss)))}`);
    await context.close();
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
})();
