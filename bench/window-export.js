// Exports a course of 100 slides (noisy PNGs of about 0.35 MB, which no compression shrinks) as a
// SCORM package in the real window, from the click on the export button to the finished download
// in the Downloads folder, beside `zip -0 -r` of the unpacked package's tree, in turns. Run by hand
// after a build, on a display:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/window-export.js [slides] [runs]
// with LESSORA_DRIVEN naming the driven build (build/tests/shell/lessora-driven).
// Target: the export within 2 times the time of zip -0.
'use strict';
const { execFileSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, openSync, readSync, closeSync, fstatSync, existsSync, copyFileSync, rmSync } = require('node:fs');
const { tmpdir, loadavg, cpus } = require('node:os');
const { join } = require('node:path');
const { makeHome, startDriven } = require('../tests/shell/desktop');
const { startLibraryProxy } = require('../tests/shell/library-proxy');
const { makeNoiseSlides } = require('./noise-slides');
const { zipStoreRun } = require('./zip-store');

const slideCount = Number(process.argv[2] || 100);
const runs = Number(process.argv[3] || 5);
const load = () => loadavg().map((l) => l.toFixed(1)).join(' ');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The slides as an opened project holds them, each with a hotspot and a transcript; SCORM on. The
// page notes the click and the moment it hands the archive to the web view.
async function seedCourse(driven, slideFiles) {
  await driven.run('newProject(); slides = []; hotspots = {}; transcripts = {};');
  for (const { name, bytes } of slideFiles) {
    await driven.run(`var id = 's' + (slides.length + 1);
      slides.push({ id: id, name: arguments[0], file: null, dataUrl: arguments[1] });
      hotspots[id] = [{ x: 50, y: 50, label: 'Note', type: 'text', textContent: 'About ' + arguments[0] }];
      transcripts[id] = 'Text of ' + arguments[0];`, name, `data:image/png;base64,${bytes.toString('base64')}`);
  }
  await driven.run(`slideIdCounter = slides.length; computePages();
    document.getElementById('bookTitle').value = 'Export benchmark'; onTitleChange(); switchStep(5);
    var createObjectURL = URL.createObjectURL;
    URL.createObjectURL = function (blob) { window.handedOver = performance.now(); return createObjectURL.call(URL, blob); };
    document.getElementById('exportBtn').addEventListener('click', function () { window.clicked = performance.now(); }, true);`);
  await driven.click('#scormToggle');
}

// True once the file ends with a ZIP's end-of-central-directory record (the archive has no comment).
function finishedZip(file) {
  if (!existsSync(file)) return false;
  const fd = openSync(file, 'r');
  try {
    const { size } = fstatSync(fd);
    if (size < 22) return false;
    const tail = Buffer.alloc(4);
    readSync(fd, tail, 0, 4, size - 22);
    return tail.readUInt32LE(0) === 0x06054b50;
  } finally {
    closeSync(fd);
  }
}

async function timedExport(driven, file) {
  const start = process.hrtime.bigint();
  await driven.click('#exportBtn');
  while (!finishedZip(file)) await new Promise((resolve) => setTimeout(resolve, 2));
  const savedMs = Number(process.hrtime.bigint() - start) / 1e6;
  return { savedMs, inPageMs: await driven.run('return window.handedOver - window.clicked;') };
}

(async () => {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  const home = makeHome();
  // JSZip reaches the window as it does in the window tests, from the npm package's own file.
  const proxy = await startLibraryProxy();
  Object.assign(home.env, proxy.environment);
  let driven;
  try {
    mkdirSync(join(dir, 'slides'));
    const slideFiles = makeNoiseSlides(join(dir, 'slides'), slideCount);
    console.log(`course: ${slideFiles.length} slides; machine: ${cpus().length} CPUs, load ${load()}`);
    driven = await startDriven(home);
    await driven.navigate('lessora://localhost/builder.html');
    await driven.settle('projectStoreQueue');
    await seedCourse(driven, slideFiles);
    const download = join(home.downloads, 'Export_benchmark.zip');
    const exports = [];
    const zipRuns = [];
    for (let n = 0; n < runs; n++) {
      exports.push(await timedExport(driven, download));
      if (n === 0) {
        copyFileSync(download, join(dir, 'course.zip'));
        execFileSync('unzip', ['-q', 'course.zip', '-d', 'tree'], { cwd: dir });
      }
      rmSync(download);
      zipRuns.push(zipStoreRun(join(dir, 'tree'), join(dir, 'stored.zip')));
      console.log(`run ${n + 1} (load ${load()}): export ${exports[n].inPageMs.toFixed(0)} ms to hand-over in the page, ` +
        `${exports[n].savedMs.toFixed(0)} ms to the finished download; zip -0 -r ${zipRuns[n].ms.toFixed(0)} ms`);
    }
    const exportMs = median(exports.map((r) => r.savedMs));
    const zipMs = median(zipRuns.map((r) => r.ms));
    console.log(`median: export ${exportMs.toFixed(0)} ms (hand-over ${median(exports.map((r) => r.inPageMs)).toFixed(0)} ms), zip -0 -r ${zipMs.toFixed(0)} ms`);
    console.log(`ratio export / zip -0: ${(exportMs / zipMs).toFixed(2)} (target 2): ${exportMs <= 2 * zipMs ? 'met' : 'missed'}`);
  } finally {
    await driven?.quit();
    await proxy.close();
    home.remove();
    rmSync(dir, { recursive: true, force: true });
  }
})().catch((error) => { console.error(error); process.exit(1); });
