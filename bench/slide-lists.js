// Large courses in step 1 and step 2, in headless Chromium, each figure beside a minimal baseline
// measured in the same run:
//   importing 25, 50 and 100 PNG images of about 0.35 MB   vs  appending one card per file
//   entering step 2 with 100 slides                         vs  switching the panel alone
//   dropping a row (step 2) and a card (step 1), 100 slides  vs  moving one DOM node
// Every time runs from the author's action until the second animation frame after the page is done.
// Run by hand: node bench/slide-lists.js [rounds]
// Targets: the import within 2x of its baseline, the time per file about the same for 25, 50 and
// 100 files; entering step 2 and both drops within 3x of theirs.
'use strict';
const { execFileSync } = require('node:child_process');
const { loadavg, cpus } = require('node:os');
const { launchBrowser, openEditor } = require('../tests/harness');

const rounds = Number(process.argv[2] || 5);
const importSizes = [25, 50, 100];

// One plasma picture, made different for every file by a trailer after its end chunk (which
// decoders pass over), so that no two data URLs are alike.
function benchImages(count) {
  const picture = execFileSync('convert', ['-size', '560x360', 'plasma:fractal', '-depth', '8', 'png:-']);
  return Array.from({ length: count }, (_, i) => ({
    name: `picture-${String(i + 1).padStart(3, '0')}.png`,
    mimeType: 'image/png',
    buffer: Buffer.concat([picture, Buffer.from(`bench ${i}`)]),
  }));
}

// The baseline import: each file read as a data URL and shown as one card, appended as it comes.
function appendOneCardPerFile() {
  document.getElementById('fileInput').onchange = function () {
    var grid = document.getElementById('slideGrid');
    Array.prototype.forEach.call(this.files, function (file) {
      var reader = new FileReader();
      reader.onload = function () {
        var card = document.createElement('div');
        card.className = 'slide-card';
        var img = document.createElement('img');
        img.src = reader.result;
        card.appendChild(img);
        grid.appendChild(card);
      };
      reader.readAsDataURL(file);
    });
  };
}

// Milliseconds from the file choice until every card shows its loaded image, on the page's clock.
async function timeImport(page, files) {
  await page.evaluate(() => {
    document.getElementById('fileInput').addEventListener('change', () => { window.benchStart = performance.now(); }, { capture: true });
  });
  await page.setInputFiles('#fileInput', files, { timeout: 0 });
  await page.waitForFunction((count) => {
    const images = document.querySelectorAll('#slideGrid .slide-card img');
    if (images.length !== count || ![...images].every((img) => img.complete && img.naturalWidth > 0)) return false;
    window.benchEnd = performance.now();
    return true;
  }, files.length, { timeout: 0 });
  return page.evaluate(() => window.benchEnd - window.benchStart);
}

async function importRun(browser, files, baseline) {
  const editor = await openEditor(browser);
  try {
    if (baseline) await editor.page.evaluate(appendOneCardPerFile);
    return { ms: await timeImport(editor.page, files), editor };
  } catch (error) {
    await editor.context.close();
    throw error;
  }
}

// Runs `action` (a page function's source) in the page and times it until the second frame after.
function timeInPage(page, action, arg) {
  return page.evaluate(async ({ action, arg }) => {
    const twoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    await twoFrames();
    const start = performance.now();
    (0, eval)(`(${action})`)(arg);
    await twoFrames();
    return performance.now() - start;
  }, { action: action.toString(), arg });
}

function settle(page) {
  return page.waitForTimeout(300);
}

// The page functions timed below, each written out as the page sees it.
const actions = {
  enterStep2: () => switchStep(2),
  // switchStep with the list left empty and not drawn.
  switchPanelOnly: () => {
    const draw = window.renderSlideOrder;
    document.getElementById('slideOrderList').textContent = '';
    window.renderSlideOrder = function () {};
    try { switchStep(2); } finally { window.renderSlideOrder = draw; }
  },
  leaveStep2: () => switchStep(1),
  // Drag start, drag over and drop on the target, drag end on the source, as the browser sends them.
  drop: ({ selector, from, to }) => {
    const items = document.querySelectorAll(selector);
    const transfer = new DataTransfer();
    const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    fire(items[from], 'dragstart');
    fire(items[to], 'dragover');
    fire(items[to], 'drop');
    fire(items[from], 'dragend');
  },
  moveOneNode: ({ selector, from, to }) => {
    const items = document.querySelectorAll(selector);
    items[to].after(items[from]);
  },
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// Alternates baseline and candidate, `rounds` times each, and gives the median of each.
async function pairedMedians(measureBaseline, measureCandidate) {
  const baseline = [];
  const candidate = [];
  for (let round = 0; round < rounds; round++) {
    baseline.push(await measureBaseline());
    candidate.push(await measureCandidate());
  }
  return { baseline: median(baseline), candidate: median(candidate) };
}

const uptime = () => execFileSync('uptime').toString().trim();
const ms = (value) => `${value.toFixed(0)} ms`;

function report(work, { baseline, candidate }, target) {
  const ratio = candidate / baseline;
  console.log(`${work.padEnd(34)} baseline ${ms(baseline).padStart(8)}   editor ${ms(candidate).padStart(8)}   ratio ${ratio.toFixed(2)} (target ${target}x: ${ratio <= target ? 'met' : 'missed'})`);
}

async function benchImports(browser, images) {
  let course = null;
  for (const count of importSizes) {
    const files = images.slice(0, count);
    const importRounds = Math.max(1, Math.ceil(rounds / 2));
    const baseline = [];
    const candidate = [];
    for (let round = 0; round < importRounds; round++) {
      const base = await importRun(browser, files, true);
      baseline.push(base.ms);
      await base.editor.context.close();
      const run = await importRun(browser, files, false);
      candidate.push(run.ms);
      // The last 100-file course stays open for the measures of step 2 and the drops.
      if (count === importSizes[importSizes.length - 1] && round === importRounds - 1) course = run.editor;
      else await run.editor.context.close();
    }
    const result = { baseline: median(baseline), candidate: median(candidate) };
    report(`import ${count} images`, result, 2);
    console.log(`${''.padEnd(34)} per file: baseline ${(result.baseline / count).toFixed(1)} ms, editor ${(result.candidate / count).toFixed(1)} ms`);
  }
  return course;
}

async function benchStepsAndDrops(editor) {
  const { page } = editor;
  await settle(page);
  // The first entry loads the list's own image of every slide; later entries reuse them.
  const firstEntry = await timeInPage(page, actions.enterStep2);
  await timeInPage(page, actions.leaveStep2);
  await settle(page);
  const entries = await pairedMedians(
    async () => { const t = await timeInPage(page, actions.switchPanelOnly); await timeInPage(page, actions.leaveStep2); await settle(page); return t; },
    async () => { const t = await timeInPage(page, actions.enterStep2); await timeInPage(page, actions.leaveStep2); await settle(page); return t; },
  );
  report('enter step 2, first time', { baseline: entries.baseline, candidate: firstEntry }, 3);
  report('enter step 2 again (100 slides)', entries, 3);

  await page.evaluate(() => switchStep(2));
  await settle(page);
  const rows = { selector: '#slideOrderList .slide-order-item', from: 0, to: 50 };
  report('drop a row in step 2 (100 slides)', await pairedMedians(
    async () => { const t = await timeInPage(page, actions.moveOneNode, rows); await settle(page); return t; },
    async () => { const t = await timeInPage(page, actions.drop, rows); await settle(page); return t; },
  ), 3);

  await page.evaluate(() => switchStep(1));
  await settle(page);
  const cards = { selector: '#slideGrid .slide-card', from: 0, to: 50 };
  report('drop a card in step 1 (100 slides)', await pairedMedians(
    async () => { const t = await timeInPage(page, actions.moveOneNode, cards); await settle(page); return t; },
    async () => { const t = await timeInPage(page, actions.drop, cards); await settle(page); return t; },
  ), 3);
}

(async () => {
  const images = benchImages(Math.max(...importSizes));
  const meanSize = images.reduce((sum, file) => sum + file.buffer.length, 0) / images.length;
  console.log(`images: ${images.length} PNG files of ${(meanSize / 1e6).toFixed(2)} MB; ${rounds} rounds per figure (imports: ${Math.ceil(rounds / 2)}), medians`);
  console.log(`machine: ${cpus().length} CPUs; before: ${uptime()}`);
  const browser = await launchBrowser();
  try {
    const course = await benchImports(browser, images);
    try {
      await benchStepsAndDrops(course);
    } finally {
      await course.context.close();
    }
  } finally {
    await browser.close();
  }
  console.log(`after: ${uptime()}; load ${loadavg().map((l) => l.toFixed(1)).join(' ')}`);
})();
