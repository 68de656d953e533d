'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { mkdtempSync, writeFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../harness');
const { makePdf, barePageTreePdf, encryptPdf, corruptPdf, pngSize } = require('../pdf-fixtures');
const { scriptedFontPdf } = require('../scripted-font-pdf');
const { PDF_ERROR_TEXT, pickFiles, dropFiles, waitForPdfEnd, waitForSlides, slideState, progressBox } = require('../slide-files');

// The smallest real PNG (1 by 1 pixel) and a 2 by 2 JPEG: the import stores their bytes as they are.
const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d4944415478da63f8cfc0f01f0005000201e5270de30000000049454e44ae426082', 'hex');
const jpeg = Buffer.from('ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffdb0043011112121815182f1a1a2f634238426363636363636363636363636363636363636363636363636363636363636363636363636363636363636363636363636363ffc00011080002000203012200021101031101ffc4001500010100000000000000000000000000000004ffc40014100100000000000000000000000000000000ffc40014010100000000000000000000000000000005ffc40014110100000000000000000000000000000000ffda000c03010002110311003f00800383dfffd9', 'hex');
const gif = Buffer.from('474946383961010001000000002c00000000010001000002024401003b', 'hex');

let browser;
let threePages;
before(async () => {
  browser = await launchBrowser();
  // Text on the first and the third page, none on the second.
  threePages = await makePdf([{ lines: ['Welcome to the course'] }, {}, { lines: ['Chapter one', 'starts here'] }]);
});
after(async () => { await browser.close(); });

// Opens the editor and collects what PDF.js writes to the console (a fake worker would say so).
async function openStep1(options) {
  const editor = await openEditor(browser, options);
  editor.console = [];
  editor.page.on('console', (message) => editor.console.push(message.text()));
  return editor;
}

test('images become slides with their own names and data URLs of their own type; other types are skipped', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  // A drop keeps the media types exactly as given (the picker would guess one from an empty type).
  await dropFiles(page, '#uploadZone', [
    { name: 'animation.gif', mimeType: 'image/gif', buffer: gif },
    { name: 'photo.jpeg', mimeType: 'image/jpeg', buffer: jpeg },
    { name: 'notes.pdf', mimeType: 'text/plain', buffer: threePages },
    { name: 'diagram.png', mimeType: 'image/png', buffer: png },
    { name: 'no-type.png', mimeType: '', buffer: png },
  ]);
  await waitForSlides(page, 2);
  await page.waitForTimeout(200);
  const state = await slideState(page);
  const byName = Object.fromEntries(state.slides.map((s) => [s.name, s]));
  assert.deepEqual(Object.keys(byName).sort(), ['diagram.png', 'photo.jpeg']);
  assert.equal(byName['photo.jpeg'].dataUrl, `data:image/jpeg;base64,${jpeg.toString('base64')}`);
  assert.equal(byName['diagram.png'].dataUrl, `data:image/png;base64,${png.toString('base64')}`);
  assert.ok(state.slides.every((s) => s.hasFile));
  assert.deepEqual(state.slides.map((s) => s.id).sort(), ['s1', 's2']);
  assert.deepEqual(state.transcripts, { s1: '', s2: '' });
  assert.deepEqual(state.hotspots, { s1: [], s2: [] });
  assert.equal(state.cards, 2);
  assert.deepEqual(await progressBox(page), { shown: false, line: '', bar: '' }, 'images leave the PDF progress alone');
  expectNoErrors();
  await context.close();
});

test('files that the browser cannot open as images add nothing; one alert names each, the rest import', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const alerts = [];
  page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
  const unopenable = [
    { name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('just some text\n') },
    { name: 'scan.jpg', mimeType: 'image/jpeg', buffer: threePages },
    { name: 'empty.png', mimeType: 'image/png', buffer: Buffer.alloc(0) },
    // A real header with nothing after it.
    { name: 'cut.png', mimeType: 'image/png', buffer: png.subarray(0, 33) },
  ];
  let alerted = page.waitForEvent('dialog', { timeout: 90000 });
  await pickFiles(page, [unopenable[0], { name: 'good.png', mimeType: 'image/png', buffer: png }, ...unopenable.slice(1),
    { name: 'good.jpg', mimeType: 'image/jpeg', buffer: jpeg }]);
  await alerted;
  await waitForSlides(page, 2);
  await page.waitForTimeout(200);
  const state = await slideState(page);
  assert.deepEqual(state.slides.map((s) => s.name).sort(), ['good.jpg', 'good.png']);
  assert.equal(state.cards, 2);
  assert.equal(alerts.length, 1, 'one alert for the choice');
  assert.deepEqual(alerts[0].split('\n').sort(),
    unopenable.map(({ name }) => `"${name}" could not be opened as an image and was not added.`).sort());

  // A drop of one such file alone: its own alert, nothing added.
  alerted = page.waitForEvent('dialog', { timeout: 90000 });
  await dropFiles(page, '#uploadZone', [unopenable[0]]);
  await alerted;
  assert.equal(alerts[1], '"notes.png" could not be opened as an image and was not added.');
  assert.equal((await slideState(page)).slides.length, 2);
  expectNoErrors();
  await context.close();
});

test('the same image twice gives two slides of the same name; identifiers are never given twice', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  await pickFiles(page, [{ name: 'same.png', mimeType: 'image/png', buffer: png }, { name: 'same.png', mimeType: 'image/png', buffer: png }]);
  await waitForSlides(page, 2);
  await page.evaluate(() => { removeSlide(1); removeSlide(0); });
  await dropFiles(page, '#uploadZone', [{ name: 'after.png', mimeType: 'image/png', buffer: png }]);
  await waitForSlides(page, 1);
  assert.deepEqual((await slideState(page)).slides.map((s) => [s.id, s.name]), [['s3', 'after.png']]);
  expectNoErrors();
  await context.close();
});

test('PDF pages become PNG slides at twice their size, named by page, with their text as transcripts', async () => {
  const { context, page, console, expectNoErrors } = await openStep1();
  await pickFiles(page, [{ name: 'existing.png', mimeType: 'image/png', buffer: png }]);
  await waitForSlides(page, 1);
  // A page of fractional size: the canvas drops the fractions.
  const mixed = await makePdf([{ lines: ['Welcome to the course'] }, {}, { size: [300.7, 200.3], lines: ['Small page'] }]);
  await pickFiles(page, [{ name: 'Handbook.PDF', mimeType: 'application/pdf', buffer: mixed }]);
  await waitForPdfEnd(page);
  const state = await slideState(page);
  assert.deepEqual(state.slides.map((s) => [s.id, s.name, s.hasFile]), [
    ['s1', 'existing.png', true],
    ['s2', 'Handbook_page_001.png', false],
    ['s3', 'Handbook_page_002.png', false],
    ['s4', 'Handbook_page_003.png', false],
  ]);
  assert.deepEqual(state.slides.slice(1).map((s) => pngSize(s.dataUrl)),
    [{ width: 1224, height: 1584 }, { width: 1224, height: 1584 }, { width: 601, height: 400 }]);
  assert.deepEqual(state.transcripts, { s1: '', s2: 'Welcome to the course', s3: '', s4: 'Small page' });
  assert.deepEqual(state.hotspots, { s1: [], s2: [], s3: [], s4: [] });
  assert.equal(state.cards, 4);
  // Whether the box is still shown depends on how long the test took since; the timer test covers that.
  const { line, bar } = await progressBox(page);
  assert.deepEqual({ line, bar }, { line: 'Done — 3 pages added, 2 with extracted text', bar: '100%' });
  assert.deepEqual(console.filter((line) => /fake worker/i.test(line)), [], 'PDF.js runs in its own worker');
  expectNoErrors();
  await context.close();
});

test('a PDF whose font carries a script imports with its text and runs none of it, which PDF.js by default would', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const crafted = scriptedFontPdf('window.pdfScriptRan = true', 'Probe page');
  // The same file drawn by PDF.js with its default options, in the same page: the script runs.
  const ranByDefault = await page.evaluate(async (base64) => {
    const pdf = await pdfjsLib.getDocument({ data: Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)) }).promise;
    const pdfPage = await pdf.getPage(1);
    const viewport = pdfPage.getViewport({ scale: 1 });
    const canvas = Object.assign(document.createElement('canvas'), { width: viewport.width, height: viewport.height });
    await pdfPage.render({ canvasContext: canvas.getContext('2d'), viewport }).promise;
    await pdf.destroy();
    const ran = window.pdfScriptRan;
    delete window.pdfScriptRan;
    return ran;
  }, crafted.toString('base64'));
  assert.equal(ranByDefault, true, 'the file runs its script where PDF.js may compile glyphs');

  await pickFiles(page, [{ name: 'crafted.pdf', mimeType: 'application/pdf', buffer: crafted }]);
  await waitForPdfEnd(page);
  assert.equal(await page.evaluate(() => window.pdfScriptRan), undefined);
  const state = await slideState(page);
  assert.deepEqual(state.slides.map((s) => s.name), ['crafted_page_001.png']);
  assert.deepEqual(state.transcripts, { s1: 'Probe page A' });
  assert.equal((await progressBox(page)).line, 'Done — 1 pages added, 1 with extracted text');
  expectNoErrors();
  await context.close();
});

test('page names keep only a final .pdf off the base name and pad the number to three digits', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const names = await page.evaluate(() => [
    pdfPageName(pdfBaseName('a.pdf.pdf'), 1), pdfPageName(pdfBaseName('Report.Pdf'), 42),
    pdfPageName(pdfBaseName('scan.pdfx'), 7), pdfPageName(pdfBaseName('big'), 1000),
  ]);
  assert.deepEqual(names, ['a.pdf_page_001.png', 'Report_page_042.png', 'scan.pdfx_page_007.png', 'big_page_1000.png']);
  expectNoErrors();
  await context.close();
});

test('page text: items joined with blanks, runs of white space folded, ends trimmed', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const pdf = await makePdf([{ lines: ['  Hello,    world  ', 'again\u00a0\u00a0and  again   '] }, { lines: ['   '] }]);
  await pickFiles(page, [{ name: 'spaces.pdf', mimeType: 'application/pdf', buffer: pdf }]);
  await waitForPdfEnd(page);
  assert.deepEqual((await slideState(page)).transcripts, { s1: 'Hello, world again and again', s2: '' });
  // Items as PDF.js hands them: line ends, split words, every kind of white space the rule names.
  const folded = await page.evaluate(() => [
    pdfPageText({ items: [{ str: 'Hello\n' }, { str: 'world' }, { str: 'again  ' }] }),
    pdfPageText({ items: [{ str: 'spl' }, { str: 'it' }, { str: '' }] }),
    pdfPageText({ items: [{ str: '\t\u000b\u000ca\r\u1680\u2000\u200ab\u2028\u2029\u202f\u205f\u3000\ufeff' }] }),
    pdfPageText({ items: [] }),
  ]);
  assert.deepEqual(folded, ['Hello world again', 'spl it', 'a b', '']);
  expectNoErrors();
  await context.close();
});

test('the progress line follows the pages and the closing line is built from the translations', async () => {
  for (const lang of ['en', 'de']) {
    const { context, page, expectNoErrors } = await openStep1({ storage: { lessora_lang: lang } });
    await page.evaluate(() => {
      window.progressLines = [];
      new MutationObserver(() => {
        const line = document.getElementById('pdfProgressText').textContent;
        window.progressLines.push([line, document.getElementById('pdfProgressBar').style.width]);
      }).observe(document.getElementById('pdfProgressText'), { childList: true, characterData: true, subtree: true });
    });
    await pickFiles(page, [{ name: 'course.pdf', mimeType: 'application/pdf', buffer: threePages }]);
    await waitForPdfEnd(page);
    const words = await page.evaluate(() => translations[currentLang]);
    const expected = [
      [words.loadingPdf, 0],
      [`${words.convertingPage} 1 ${words.of} 3...`, 33.3],
      [`${words.convertingPage} 2 ${words.of} 3...`, 66.7],
      [`${words.convertingPage} 3 ${words.of} 3...`, 100],
      [`${words.donePages} — 3 ${words.pagesAdded}, 2 ${words.withExtractedText}`, 100],
    ];
    const seen = await page.evaluate(() => window.progressLines);
    assert.deepEqual(seen.map(([line, width]) => [line, Math.round(parseFloat(width) * 10) / 10]), expected, lang);
    if (lang === 'de') assert.notEqual(words.donePages, 'Done', 'the German table has its own words');
    expectNoErrors();
    await context.close();
  }
});

// Notes the page-clock time at which the progress line first reads `line`.
function noteWhenLineShows(page, line) {
  return page.evaluate((expected) => {
    const text = document.getElementById('pdfProgressText');
    new MutationObserver(() => {
      if (text.textContent === expected && window.lineShown === undefined) window.lineShown = Date.now();
    }).observe(text, { childList: true, characterData: true, subtree: true });
  }, line);
}

test('the box hides 3000 ms after the closing line and 5000 ms after the error line', async () => {
  const cases = [
    { file: { name: 'fine.pdf', buffer: threePages }, line: 'Done — 3 pages added, 2 with extracted text', hideAfter: 3000 },
    { file: { name: 'broken.pdf', buffer: corruptPdf() }, line: PDF_ERROR_TEXT, hideAfter: 5000 },
  ];
  for (const { file, line, hideAfter } of cases) {
    const { context, page, expectNoErrors } = await openStep1();
    // The page's clock stands still and is moved on by hand, in small steps while PDF.js works.
    await page.clock.install();
    await page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
    await noteWhenLineShows(page, line);
    await pickFiles(page, [{ ...file, mimeType: 'application/pdf' }]);
    while (!(await page.evaluate(() => window.lineShown !== undefined))) await page.clock.runFor(100);
    const { shownAt, now } = await page.evaluate(() => ({ shownAt: window.lineShown, now: Date.now() }));
    await page.clock.runFor(shownAt + hideAfter - 1 - now);
    const states = [await progressBox(page)];
    await page.clock.runFor(1);
    states.push(await progressBox(page));
    assert.deepEqual(states.map((box) => box.shown), [true, false], file.name);
    assert.equal(states[1].line, line, 'a hidden box keeps its last line');
    expectNoErrors();
    await context.close();
  }
});

test('overlapping imports share the box: it stays while one still runs and hides 3000 ms after the last', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  await page.clock.install();
  await page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
  // The slow import is held at the reading of its file until the test lets it go on.
  await page.evaluate(() => {
    const read = File.prototype.arrayBuffer;
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    window.releaseSlowFile = release;
    File.prototype.arrayBuffer = function () {
      return this.name === 'slow.pdf' ? held.then(() => read.call(this)) : read.call(this);
    };
  });
  await noteWhenLineShows(page, 'Done — 1 pages added, 1 with extracted text');
  await pickFiles(page, [
    { name: 'slow.pdf', mimeType: 'application/pdf', buffer: threePages },
    { name: 'quick.pdf', mimeType: 'application/pdf', buffer: await makePdf([{ lines: ['quick'] }]) },
  ]);
  while (!(await page.evaluate(() => window.lineShown !== undefined))) await page.clock.runFor(100);
  await page.clock.runFor(3100);
  assert.equal((await progressBox(page)).shown, true, 'shown while the slow import runs');

  await page.evaluate(() => { window.lineShown = undefined; window.releaseSlowFile(); });
  await noteWhenLineShows(page, 'Done — 3 pages added, 2 with extracted text');
  while (!(await page.evaluate(() => window.lineShown !== undefined))) await page.clock.runFor(100);
  const { shownAt, now } = await page.evaluate(() => ({ shownAt: window.lineShown, now: Date.now() }));
  await page.clock.runFor(shownAt + 2999 - now);
  assert.equal((await progressBox(page)).shown, true);
  await page.clock.runFor(1);
  assert.equal((await progressBox(page)).shown, false);
  assert.equal(await page.evaluate(() => slides.length), 4);
  expectNoErrors();
  await context.close();
});

test('PDFs that cannot be processed show the error line, keep the pages already made and leave the rest alone', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  await pickFiles(page, [{ name: 'keep.png', mimeType: 'image/png', buffer: png }]);
  await waitForSlides(page, 1);
  await page.evaluate(() => { hotspots.s1.push({ label: 'kept' }); });
  const failing = [
    { name: 'locked.pdf', buffer: encryptPdf(threePages), kept: [] },
    { name: 'garbage.pdf', buffer: corruptPdf(), kept: [] },
    // The fourth page is larger than any canvas the browser will draw: its PNG would be empty.
    {
      name: 'poster.pdf',
      buffer: await makePdf([{ lines: ['one'] }, {}, { lines: ['three'] }, { size: [14400, 14400], lines: ['huge'] }, { lines: ['five'] }]),
      kept: [['poster_page_001.png', 'one'], ['poster_page_002.png', ''], ['poster_page_003.png', 'three']],
    },
  ];
  let expectedSlides = [['keep.png', '']];
  for (const { name, buffer, kept } of failing) {
    await page.evaluate(() => { document.getElementById('pdfProgressText').textContent = ''; });
    await pickFiles(page, [{ name, mimeType: 'application/pdf', buffer }]);
    await waitForPdfEnd(page);
    const { line, bar } = await progressBox(page);
    assert.deepEqual({ line, bar }, { line: PDF_ERROR_TEXT, bar: '0%' }, name);
    expectedSlides = [...expectedSlides, ...kept];
    const state = await slideState(page);
    assert.deepEqual(state.slides.map((s) => [s.name, state.transcripts[s.id]]), expectedSlides, name);
    assert.ok(state.slides.every((s) => s.dataUrl.length > 100), 'no blank slide');
    assert.equal(state.cards, expectedSlides.length, 'the grid shows the kept pages');
    assert.equal(state.pages.length, expectedSlides.length, 'the course pages count the kept pages');
    assert.deepEqual(state.hotspots.s1, [{ label: 'kept' }]);
  }
  assert.equal(await page.evaluate(() => document.querySelectorAll('.modal-overlay.open').length), 0);
  expectNoErrors();
  await context.close();
});

test('a PDF without pages adds nothing and ends with the error line', async () => {
  const pageless = [
    { name: 'zero-count.pdf', buffer: await makePdf([]) },
    { name: 'bare-tree.pdf', buffer: barePageTreePdf() },
  ];
  for (const { name, buffer } of pageless) {
    const { context, page, expectNoErrors } = await openStep1();
    await pickFiles(page, [{ name, mimeType: 'application/pdf', buffer }]);
    await waitForPdfEnd(page);
    const { line, bar } = await progressBox(page);
    assert.deepEqual({ line, bar }, { line: PDF_ERROR_TEXT, bar: '0%' }, name);
    const state = await slideState(page);
    assert.deepEqual([state.slides, state.pages, state.cards], [[], [], 0], name);
    expectNoErrors();
    await context.close();
  }
});

test('a PDF dropped on the upload zone while another converts: both import, each in page order', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const second = await makePdf([{ lines: ['B1'] }, { lines: ['B2'] }]);
  const drop = dropFiles(page, '#uploadZone', [
    { name: 'A.pdf', mimeType: 'application/pdf', buffer: threePages },
    { name: 'B.pdf', mimeType: 'application/pdf', buffer: second },
  ]);
  assert.deepEqual(await drop, { dragOverCancelled: true, dropCancelled: true });
  await waitForSlides(page, 5);
  await waitForPdfEnd(page);
  const state = await slideState(page);
  const names = state.slides.map((s) => s.name);
  assert.deepEqual(names.filter((n) => n.startsWith('A_')), ['A_page_001.png', 'A_page_002.png', 'A_page_003.png']);
  assert.deepEqual(names.filter((n) => n.startsWith('B_')), ['B_page_001.png', 'B_page_002.png']);
  assert.deepEqual(state.slides.map((s) => s.id), ['s1', 's2', 's3', 's4', 's5'], 'identifiers follow the order of joining');
  assert.equal(await page.evaluate(() => document.getElementById('uploadZone').classList.contains('dragover')), false);
  expectNoErrors();
  await context.close();
});

test('a drop or a choice with no files adds nothing and shows nothing', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  await dropFiles(page, '#uploadZone', []);
  await pickFiles(page, []);
  await page.waitForTimeout(200);
  assert.deepEqual((await slideState(page)).slides, []);
  assert.equal((await progressBox(page)).shown, false);
  expectNoErrors();
  await context.close();
});

test('files dropped outside the upload zone are refused, neither imported nor left to the browser to open', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  await pickFiles(page, [{ name: 'first.png', mimeType: 'image/png', buffer: png }]);
  await waitForSlides(page, 1);
  for (const selector of ['.header', '.steps-nav', '#bookTitle', '#slideGrid', '#slideGrid .slide-card', '.step-nav']) {
    const result = await dropFiles(page, selector, [{ name: 'stray.png', mimeType: 'image/png', buffer: png }]);
    assert.deepEqual(result, { dragOverCancelled: true, dropCancelled: true }, selector);
  }
  await page.waitForTimeout(200);
  assert.deepEqual((await slideState(page)).slides.map((s) => s.name), ['first.png']);
  assert.equal(page.url(), 'https://lessora.test/builder.html');
  expectNoErrors();
  await context.close();
});

// A drag from the system as the browser's input layer delivers it, with files on disk.
async function dragFromSystem(context, page, selector, paths) {
  const box = await page.locator(selector).first().boundingBox();
  const cdp = await context.newCDPSession(page);
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await cdp.send('Input.dispatchDragEvent', { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
  }
}

test('files dragged from the system import on the upload zone only', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const dir = mkdtempSync(join(tmpdir(), 'lessora-drop-'));
  try {
    writeFileSync(join(dir, 'dropped.png'), png);
    writeFileSync(join(dir, 'dropped.pdf'), threePages);
    await page.evaluate(() => window.scrollTo(0, 0));
    await dragFromSystem(context, page, '.header', [join(dir, 'dropped.png')]);
    await dragFromSystem(context, page, '#uploadZone', [join(dir, 'dropped.png'), join(dir, 'dropped.pdf')]);
    await waitForSlides(page, 4);
    await waitForPdfEnd(page);
    const names = (await slideState(page)).slides.map((s) => s.name).sort();
    assert.deepEqual(names, ['dropped.png', 'dropped_page_001.png', 'dropped_page_002.png', 'dropped_page_003.png']);
    assert.equal(page.url(), 'https://lessora.test/builder.html');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  expectNoErrors();
  await context.close();
});

test('the upload zone opens the picker on a click and marks a drag over it', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const chooser = page.waitForEvent('filechooser');
  await page.click('#uploadZone');
  assert.equal((await chooser).isMultiple(), true);
  assert.equal(await page.getAttribute('#fileInput', 'accept'), 'image/jpeg,image/png,application/pdf');
  const marks = await page.evaluate(() => {
    const zone = document.getElementById('uploadZone');
    const marked = () => zone.classList.contains('dragover');
    zone.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: new DataTransfer() }));
    const over = marked();
    zone.dispatchEvent(new DragEvent('dragleave', { bubbles: true }));
    return [over, marked()];
  });
  assert.deepEqual(marks, [true, false]);
  expectNoErrors();
  await context.close();
});

test('a crafted file name shows as text and runs nothing', async () => {
  const { context, page, expectNoErrors } = await openStep1();
  const crafted = '<img src=x onerror="window.__injected=1">"&.png';
  await pickFiles(page, [
    { name: crafted, mimeType: 'image/png', buffer: png },
    { name: '<b>bold</b>.pdf', mimeType: 'application/pdf', buffer: await makePdf([{}]) },
  ]);
  await waitForSlides(page, 2);
  await waitForPdfEnd(page);
  await page.evaluate(() => switchStep(2));
  const names = await page.$$eval('#slideOrderList .order-num', (els) => els.map((el) => el.textContent).sort());
  assert.deepEqual(names, [crafted, '<b>bold</b>_page_001.png'].sort());
  assert.equal(await page.$$eval('#slideOrderList b, #slideOrderList .order-num img', (els) => els.length), 0);
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => window.__injected), undefined);
  expectNoErrors();
  await context.close();
});
