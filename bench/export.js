// Exports a generated course of 100 slides (noisy PNGs of about 0.35 MB, which no compression
// shrinks) as a SCORM package through the export button in headless Chromium, and reports the time
// from the click to the saved download and the memory it takes, beside `zip -0 -r` of the unpacked
// package's tree. Run by hand: node bench/export.js [slides]
// Target: the export within 2 times the time of zip -0.
'use strict';
const { execFileSync, spawnSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, readFileSync, readdirSync, copyFileSync, statSync, rmSync } = require('node:fs');
const { tmpdir, loadavg, cpus } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../tests/harness');
const { chromiumRss, rendererRss } = require('./chromium-memory');

const slideCount = Number(process.argv[2] || 100);
const runs = 3;

// 400 × 290 pixels of RGB noise: about 349 KB as PNG. Every slide has a noise of its own.
function makeSlides(dir) {
  const args = [];
  for (let n = 0; n < slideCount; n++) args.push('(', '-size', '400x290', 'xc:', '-seed', String(n + 1), '+noise', 'Random', ')');
  execFileSync('convert', [...args, '-define', 'png:color-type=2', '-depth', '8', join(dir, 'slide-%03d.png')]);
  return readdirSync(dir).sort().map((name) => ({ name, bytes: readFileSync(join(dir, name)) }));
}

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
  // The page notes when it hands the archive to the browser.
  await page.evaluate(() => {
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = (blob) => { window.handedOver = performance.now(); return createObjectURL.call(URL, blob); };
    document.getElementById('exportBtn').addEventListener('click', () => { window.clicked = performance.now(); }, true);
  });
}

// One export: click to the page's hand-over and to the saved file, with peak memory meanwhile.
async function timedExport(page, cdp) {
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
  const start = process.hrtime.bigint();
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 0 }), page.click('#exportBtn')]);
  const path = await download.path();
  const savedMs = Number(process.hrtime.bigint() - start) / 1e6;
  sampling = false;
  await Promise.all([sampler, heapSampler]);
  const inPage = await page.evaluate(() => window.handedOver - window.clicked);
  return { download, path, savedMs, inPageMs: inPage, before, peak };
}

// zip -0 -r of the unpacked tree, timed here, its peak memory from GNU time.
function zipStoreRun(tree, out) {
  rmSync(out, { force: true });
  const start = process.hrtime.bigint();
  const run = spawnSync('/usr/bin/time', ['-f', '%M', 'zip', '-0', '-r', '-q', out, '.'], { cwd: tree, encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`zip failed: ${run.stderr}`);
  return { ms, maxRss: Number(run.stderr.trim().split('\n').pop()) * 1024 };
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  const browser = await launchBrowser();
  try {
    mkdirSync(join(dir, 'slides'));
    const slideFiles = makeSlides(join(dir, 'slides'));
    const slideBytes = slideFiles.reduce((sum, s) => sum + s.bytes.length, 0);
    console.log(`course: ${slideFiles.length} slides, ${mib(slideBytes)} of PNG (${(slideBytes / slideFiles.length / 1e6).toFixed(2)} MB each)`);
    console.log(`machine: ${cpus().length} CPUs, load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);

    const { context, page } = await openEditor(browser);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await seedBenchCourse(page, slideFiles);
    const results = [];
    for (let n = 0; n < runs; n++) {
      const result = await timedExport(page, cdp);
      if (n === runs - 1) copyFileSync(result.path, join(dir, 'course.zip'));
      await result.download.delete();
      results.push(result);
      console.log(`export ${n + 1}: ${result.inPageMs.toFixed(0)} ms click to hand-over in the page, ${result.savedMs.toFixed(0)} ms click to saved file`);
    }
    const packageSize = statSync(join(dir, 'course.zip')).size;
    execFileSync('unzip', ['-q', 'course.zip', '-d', 'tree'], { cwd: dir });
    const zipRuns = [];
    for (let n = 0; n < runs; n++) zipRuns.push(zipStoreRun(join(dir, 'tree'), join(dir, 'stored.zip')));
    zipRuns.forEach((run, n) => console.log(`zip -0 -r ${n + 1}: ${run.ms.toFixed(0)} ms`));

    const last = results[results.length - 1];
    const exportMs = median(results.map((r) => r.savedMs));
    const zipMs = median(zipRuns.map((r) => r.ms));
    console.log(`package: ${mib(packageSize)} (zip -0 -r of its tree: ${mib(statSync(join(dir, 'stored.zip')).size)})`);
    console.log(`median: export ${exportMs.toFixed(0)} ms (page hand-over ${median(results.map((r) => r.inPageMs)).toFixed(0)} ms), zip -0 -r ${zipMs.toFixed(0)} ms`);
    console.log(`ratio export / zip -0: ${(exportMs / zipMs).toFixed(2)} (target 2): ${exportMs <= 2 * zipMs ? 'met' : 'missed'}`);
    console.log(`memory, last export: Chromium in all ${mib(last.before.all)} before, peak ${mib(last.peak.all)}; renderer ${mib(last.before.renderer)} before, peak ${mib(last.peak.renderer)}; JS heap peak ${mib(last.peak.heap)}`);
    console.log(`memory, zip -0 -r: peak ${mib(median(zipRuns.map((r) => r.maxRss)))}`);
    await context.close();
  } finally {
    await browser.close();
    rmSync(dir, { recursive: true, force: true });
  }
})();
