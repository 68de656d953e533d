'use strict';
// An import belongs to the project it began in: leaving that project drops what the import still
// makes, and "Save & Exit" waits for it instead of storing part of it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { makePdf } = require('../pdf-fixtures');
const { pickFiles, progressBox, PDF_ERROR_TEXT } = require('../slide-files');
const { storedRecord, storedList, storeSettled, localProjects, shownView } = require('../projects');

const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201e5270de30000000049454e44ae426082', 'hex');
const pngUrl = `data:image/png;base64,${png.toString('base64')}`;
const saved = storedRecord({
  id: 'proj_500', title: 'Saved', slides: [{ id: 's7', name: 'kept.png', dataUrl: pngUrl }],
  hotspots: { s7: [] }, transcripts: { s7: 'the saved slide' },
});

let browser;
let longPdf;
before(async () => {
  browser = await launchBrowser();
  longPdf = await makePdf(Array.from({ length: 12 }, (_, n) => ({ lines: [`Page ${n + 1}`] })));
});
after(async () => { await browser.close(); });

const click = {
  saveExit: (page) => page.click('.stepper-actions .btn-secondary'),
  back: (page) => page.click('#backToDashBtn'),
  discard: (page) => page.click('#backModal .btn-danger-text'),
  newProject: (page) => page.click('#dashboard .dash-new-btn'),
  card: (page, title) => page.click(`.dash-card:has(.dash-card-title:text-is("${title}"))`),
};

// Holds the opening of every PDF (`fromPage` 0) or each of its pages from `fromPage` on before it is
// drawn, and every image before it is read, until `importGate.release()`. Counts the imports that
// wait at the gate and the PDF pages whose drawing began.
function holdImports(page, fromPage) {
  return page.evaluate((from) => {
    let release;
    const opened = new Promise((resolve) => { release = resolve; });
    const gate = { release, waiting: 0, pagesBegun: 0 };
    window.importGate = gate;
    const wait = () => { gate.waiting++; return opened; };
    const count = pdfPageCount;
    pdfPageCount = async (pdf) => {
      if (from === 0) await wait();
      return count(pdf);
    };
    const convert = convertPdfPage;
    convertPdfPage = async (pdfPage) => {
      gate.pagesBegun++;
      if (from > 0 && pdfPage.pageNumber >= from) await wait();
      return convert(pdfPage);
    };
    const read = readDataUrl;
    readDataUrl = async (file) => {
      await wait();
      return read(file);
    };
  }, fromPage);
}

async function waitFor(page, what, condition, arg) {
  try {
    await page.waitForFunction(condition, arg, { timeout: 60000 });
  } catch (error) {
    const seen = await page.evaluate(() => ({ slides: slides.length, running: runningImports.length }));
    throw new Error(`waited for ${what}; saw ${JSON.stringify(seen)}: ${error.message}`);
  }
}

const importsEnded = (page) => waitFor(page, 'the imports to end', () => runningImports.length === 0);

function course(page) {
  return page.evaluate(() => ({
    project: currentProjectId,
    slides: slides.map((s) => s.name),
    transcripts: { ...transcripts },
    counter: slideIdCounter,
    cards: document.querySelectorAll('#slideGrid .slide-card').length,
    pages: pages.length,
  }));
}

const newProjectCourse = { project: null, slides: [], transcripts: {}, counter: 0, cards: 0, pages: 0 };
const savedCourse = {
  project: 'proj_500', slides: ['kept.png'], transcripts: { s7: 'the saved slide' }, counter: 7, cards: 1, pages: 1,
};

test('an import whose project was left meanwhile adds nothing to the project begun or opened since', async () => {
  const pdf = [{ name: 'Long.pdf', mimeType: 'application/pdf', buffer: longPdf }];
  const images = Array.from({ length: 40 }, (_, n) => ({ name: `photo${n + 1}.png`, mimeType: 'image/png', buffer: png }));
  const cases = [
    { files: pdf, heldFrom: 3, then: 'new', expected: newProjectCourse },
    { files: pdf, heldFrom: 3, then: 'saved', expected: savedCourse },
    { files: pdf, heldFrom: 0, then: 'new', expected: newProjectCourse },
    { files: images, heldFrom: 0, then: 'new', expected: newProjectCourse },
  ];
  for (const { files, heldFrom, then, expected } of cases) {
    const label = `${files[0].name} held from page ${heldFrom}, then ${then}`;
    const { context, page, expectNoErrors } = await openEditor(browser, { storage: storedList([saved]) });
    try {
      const alerts = [];
      page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
      await holdImports(page, heldFrom);
      await pickFiles(page, files);
      await waitFor(page, 'every import at the gate', (n) => importGate.waiting === n, files.length);

      await click.back(page);
      await click.discard(page);
      await (then === 'new' ? click.newProject(page) : click.card(page, 'Saved'));
      assert.equal((await progressBox(page)).shown, false, `${label}: the box is hidden at once`);
      await page.evaluate(() => importGate.release());
      await importsEnded(page);
      await page.waitForTimeout(300);

      assert.deepEqual(await course(page), expected, label);
      assert.equal((await progressBox(page)).shown, false, label);
      if (files === pdf) assert.equal(await page.evaluate(() => importGate.pagesBegun), heldFrom, `${label}: stops at its next page`);
      assert.deepEqual(alerts, [], label);
      // The project's own imports still come in.
      await pickFiles(page, [{ name: 'after.png', mimeType: 'image/png', buffer: png }]);
      await waitFor(page, 'the new image', (n) => slides.length === n, expected.slides.length + 1);
      expectNoErrors();
    } finally {
      await context.close();
    }
  }
});

test('"Save & Exit" during an import waits for it and stores every page; a PDF that fails meanwhile keeps the author in the editor, told', async () => {
  const poster = await makePdf([{ lines: ['one'] }, { lines: ['two'] }, { lines: ['three'] }, { size: [14400, 14400], lines: ['huge'] }]);
  const cases = [
    {
      file: { name: 'Long.pdf', mimeType: 'application/pdf', buffer: longPdf },
      from: 'the steps bar',
      alerts: [],
      stored: Array.from({ length: 12 }, (_, n) => [`Long_page_${String(n + 1).padStart(3, '0')}.png`, `Page ${n + 1}`]),
    },
    {
      file: { name: 'Poster.pdf', mimeType: 'application/pdf', buffer: poster },
      from: 'the unsaved-changes dialog',
      alerts: ['"Poster.pdf" could not be imported in full, so the project has not been saved yet. Check its slides, then choose "Save & Exit" again.'],
      stored: [['Poster_page_001.png', 'one'], ['Poster_page_002.png', 'two'], ['Poster_page_003.png', 'three']],
    },
  ];
  for (const { file, from, alerts: expectedAlerts, stored } of cases) {
    const { context, page, expectNoErrors } = await openEditor(browser);
    try {
      const alerts = [];
      page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
      await page.fill('#bookTitle', 'Imported');
      await holdImports(page, 3);
      await pickFiles(page, [file]);
      await waitFor(page, 'the import at its third page', () => importGate.waiting === 1);
      if (from === 'the steps bar') {
        await click.saveExit(page);
      } else {
        await click.back(page);
        await page.click('#backModal .btn-primary');
      }
      await storeSettled(page);
      assert.equal(await shownView(page), 'editor', `${file.name}: waits for the import`);
      assert.equal(await page.isVisible('#saveExitWait'), true, `${file.name}: says so`);
      assert.equal(await localProjects(page), null, `${file.name}: nothing stored yet`);
      await click.saveExit(page);

      await page.evaluate(() => importGate.release());
      await importsEnded(page);
      await storeSettled(page);
      assert.deepEqual(alerts, expectedAlerts, file.name);
      assert.equal(await page.isVisible('#saveExitWait'), false, file.name);
      if (expectedAlerts.length) {
        assert.equal(await shownView(page), 'editor', file.name);
        assert.equal(await localProjects(page), null, `${file.name}: nothing stored`);
        assert.equal((await progressBox(page)).line, PDF_ERROR_TEXT);
        await click.saveExit(page);
        await storeSettled(page);
      }
      assert.equal(await shownView(page), 'dashboard', file.name);
      const records = await localProjects(page);
      assert.equal(records.length, 1, `${file.name}: one record`);
      assert.deepEqual(records[0].slides.map((s) => [s.name, records[0].transcripts[s.id]]), stored, file.name);
      await click.card(page, 'Imported');
      assert.equal((await course(page)).slides.length, stored.length, `${file.name}: the card opens with every page`);
      expectNoErrors();
    } finally {
      await context.close();
    }
  }
});
