// Saves and reopens a 100-slide project (slides of about 0.35 MB, a list of about 35 MB): in
// headless Chromium with local storage, and in the real window through the host, each beside
// writing and reading the same bytes with Node. Run by hand, on a display for the host part:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/project-store.js [slides] [runs]
// with LESSORA_DRIVEN naming the driven build (build/tests/shell/lessora-driven).
// Target: the host's save, and its read at start, within 1.5x of Node's write and read of the same bytes.
'use strict';
const { openSync, writeSync, fsyncSync, closeSync, readFileSync, mkdtempSync, rmSync } = require('node:fs');
const { tmpdir, loadavg, cpus } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../tests/harness');
const { makeHome, startDriven } = require('../tests/shell/desktop');

const slideCount = Number(process.argv[2] || 100);
const runs = Number(process.argv[3] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Fills the editor with `count` slides of noise (PNG data addresses of about 0.35 MB each).
function fillEditor(count) {
  document.getElementById('bookTitle').value = 'Benchmark course';
  var canvas = document.createElement('canvas');
  canvas.width = 280;
  canvas.height = 280;
  var g = canvas.getContext('2d');
  var pixels = g.createImageData(280, 280);
  for (var n = 0; n < count; n++) {
    for (var at = 0; at < pixels.data.length; at += 65536) crypto.getRandomValues(pixels.data.subarray(at, at + 65536));
    for (var i = 3; i < pixels.data.length; i += 4) pixels.data[i] = 255;
    g.putImageData(pixels, 0, 0);
    addSlide(openCourse, 'slide' + n + '.png', null, canvas.toDataURL('image/png'), 'page ' + n);
  }
  slidesChanged();
  return slides.reduce(function (sum, s) { return sum + s.dataUrl.length; }, 0);
}

// From the click on "Save & Exit" to the record in the list, and to the host's answer of the write.
async function timedSave() {
  var started = performance.now();
  document.querySelector('.stepper-actions button[onclick="saveAndExit()"]').click();
  await projectStoreQueue;
  var listed = performance.now();
  await projectsWriteQueue;
  return { listed: listed - started, written: performance.now() - started, stored: !document.getElementById('storageWarning') };
}

function nodeWrite(text) {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  try {
    const started = process.hrtime.bigint();
    const fd = openSync(join(dir, 'projects.json'), 'w');
    writeSync(fd, text);
    fsyncSync(fd);
    closeSync(fd);
    const written = Number(process.hrtime.bigint() - started) / 1e6;
    const readStarted = process.hrtime.bigint();
    JSON.parse(readFileSync(join(dir, 'projects.json'), 'utf8'));
    return { written, read: Number(process.hrtime.bigint() - readStarted) / 1e6 };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

const ms = (value) => `${value.toFixed(0)} ms`;

async function inChromium() {
  const browser = await launchBrowser();
  try {
    const { page } = await openEditor(browser);
    const bytes = await page.evaluate(fillEditor, slideCount);
    const save = await page.evaluate(timedSave);
    const entry = await page.evaluate(() => (localStorage.getItem('lessora_projects') || '').length);
    console.log(`Chromium, local storage: slides ${(bytes / 1e6).toFixed(1)} MB; save ${ms(save.listed)}; ` +
      (save.stored ? `stored, entry ${(entry / 1e6).toFixed(1)} MB` : 'refused: storage full, banner shown, author kept in the editor'));
    if (save.stored) {
      await page.reload();
      const opened = await page.evaluate(() => { var t0 = performance.now(); loadProject(getSavedProjects()[0].id); return performance.now() - t0; });
      console.log(`Chromium, local storage: reopen ${ms(opened)}`);
    }
  } finally {
    await browser.close();
  }
}

// The editor's project saved `runs` times over, each save beside Node writing the same bytes; then
// the page loaded `runs` times, each time reading the file as the start-up read does, beside Node
// reading and parsing it. The saves after the first replace the record in place: the same bytes.
async function inHost() {
  const home = makeHome();
  let driven;
  try {
    driven = await startDriven(home);
    await driven.navigate('lessora://localhost/builder.html');
    await driven.settle('projectStoreQueue');
    await driven.run(`newProject(); return (${fillEditor})(arguments[0]);`, slideCount);
    const saves = [];
    const nodeRuns = [];
    let text;
    for (let n = 0; n < runs; n++) {
      await driven.run('showEditor();');
      saves.push((await driven.settle(`(${timedSave})()`)).value);
      text = readFileSync(join(home.appData, 'Lessora', 'projects.json'), 'utf8');
      nodeRuns.push(nodeWrite(text));
    }
    const reads = [];
    for (let n = 0; n < runs; n++) {
      await driven.navigate('lessora://localhost/builder.html');
      await driven.settle('projectStoreQueue');
      reads.push((await driven.settle(`(async function () {
        var t0 = performance.now();
        var list = await _hostReadProjects();
        var read = performance.now() - t0;
        loadProject(list[0].id);
        return { read: read, opened: performance.now() - t0, slides: list[0].slides.length };
      })()`)).value);
    }
    const save = median(saves.map((r) => r.written));
    const write = median(nodeRuns.map((r) => r.written));
    const read = median(reads.map((r) => r.read));
    const nodeRead = median(nodeRuns.map((r) => r.read));
    console.log(`Host: projects file ${(Buffer.byteLength(text) / 1e6).toFixed(1)} MB, ${reads[0].slides} slides, ${runs} runs, medians`);
    console.log(`Host: save, click to the write's answer ${ms(save)} (in the list ${ms(median(saves.map((r) => r.listed)))}); ` +
      `Node write+fsync ${ms(write)}; ratio ${(save / write).toFixed(2)} (target 1.5) [${saves.map((r) => r.written.toFixed(0)).join(', ')}]`);
    console.log(`Host: read at start, read and parsed ${ms(read)} (editor filled ${ms(median(reads.map((r) => r.opened)))}); ` +
      `Node read+parse ${ms(nodeRead)}; ratio ${(read / nodeRead).toFixed(2)} [${reads.map((r) => r.read.toFixed(0)).join(', ')}]`);
  } finally {
    await driven?.quit();
    home.remove();
  }
}

(async () => {
  console.log(`${slideCount} slides; load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} on ${cpus().length} cores`);
  await inChromium();
  if (process.env.LESSORA_DRIVEN) await inHost();
  else console.log('Host: skipped (LESSORA_DRIVEN not set)');
})().catch((error) => { console.error(error); process.exit(1); });
