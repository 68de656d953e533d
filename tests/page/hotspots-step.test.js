'use strict';
// The hotspot step: slide buttons, placing hotspots by clicking the image, beacons and the list.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Opens the editor on the hotspot step with generated PNG slides of the given sizes and the
// given hotspot lists (slide ids are s1, s2, ...).
async function hotspotStep({ sizes = [[1000, 400]], lists = {}, chosen = 's1', viewport } = {}) {
  const editor = await openEditor(browser, { viewport });
  await editor.page.evaluate(({ sizes, lists, chosen }) => {
    slides = sizes.map(([w, h], i) => {
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      canvas.getContext('2d').fillRect(0, 0, w, h);
      return { id: 's' + (i + 1), name: 'slide' + (i + 1) + '.png', file: null, dataUrl: canvas.toDataURL() };
    });
    slideIdCounter = slides.length;
    hotspots = {};
    slides.forEach((s) => { hotspots[s.id] = lists[s.id] || []; });
    activeHotspotSlide = chosen;
    if (typeof showEditor === 'function') showEditor();
    switchStep(3);
  }, { sizes, lists, chosen });
  // The step panel slides into place when it becomes active; positions are read once it is still.
  if (chosen) await editor.page.waitForFunction(() => document.getElementById('hotspotImg').complete &&
    document.getElementById('step3').getAnimations().every((a) => a.playState === 'finished'));
  return editor;
}

const listTexts = (page) => page.$$eval('.hotspot-list-item', (items) => items.map((item) => ({
  label: item.querySelector('.hl-info strong').textContent,
  summary: item.querySelector('.hl-summary').textContent,
})));

test('a click is placed in per cent of the shown image, rounded from the exact quotient with halves up', async () => {
  const { context, page, expectNoErrors } = await hotspotStep();
  // Offsets in pixels on a 1000 by 400 image shown at its natural size.
  const cases = [
    { dx: 0, dy: 0, x: 0, y: 0 },
    { dx: 1000, dy: 400, x: 100, y: 100 },
    { dx: 500, dy: 200, x: 50, y: 50 },
    { dx: 1000 / 3, dy: 400 / 3, x: 33.33, y: 33.33 },
    { dx: 1.25, dy: 0.5, x: 0.13, y: 0.13 }, // 0.125 exactly: the half goes up
    { dx: 3.75, dy: 1.5, x: 0.38, y: 0.38 }, // 0.375 exactly
    // 0.075 and 0.925 are held as doubles just below the half; scaling by 100 first would round them up.
    { dx: 0.75, dy: 370, x: 0.07, y: 92.5 },
    { dx: 9.25, dy: 28, x: 0.92, y: 7 },
    { dx: 125, dy: 50, x: 12.5, y: 12.5 },
  ];
  const placed = await page.evaluate((cases) => {
    const box = document.getElementById('hotspotImg').getBoundingClientRect();
    return cases.map(({ dx, dy }) => {
      placeHotspot({ clientX: box.left + dx, clientY: box.top + dy });
      closeHotspotModal();
      const h = hotspots.s1[hotspots.s1.length - 1];
      return { x: h.x, y: h.y, json: JSON.stringify([h.x, h.y]) };
    });
  }, cases);
  cases.forEach((c, i) => {
    assert.deepEqual({ x: placed[i].x, y: placed[i].y }, { x: c.x, y: c.y }, `offset ${c.dx}, ${c.dy}`);
    assert.equal(placed[i].json, JSON.stringify([c.x, c.y]), 'stored as numbers');
  });
  expectNoErrors();
  await context.close();
});

test('a real click on a scaled-down image places a new hotspot there, draws its beacon and opens the dialog', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({ sizes: [[2000, 1000]], viewport: { width: 800, height: 900 } });
  const box = await page.$eval('#hotspotImg', (img) => img.getBoundingClientRect().toJSON());
  assert.ok(box.width < 2000, 'the image is scaled down to the step');
  assert.ok(Math.abs(box.width / box.height - 2) < 0.01, 'its height follows its width');
  await page.mouse.click(box.left + box.width / 4, box.top + box.height / 2);
  const state = await page.evaluate(() => ({
    hotspot: hotspots.s1[0],
    open: document.getElementById('hotspotModal').classList.contains('open'),
    editing: editingHotspotIndex,
  }));
  assert.ok(Math.abs(state.hotspot.x - 25) <= 0.2 && Math.abs(state.hotspot.y - 50) <= 0.2, JSON.stringify(state.hotspot));
  assert.deepEqual({ ...state.hotspot, x: 0, y: 0 }, {
    x: 0, y: 0, label: '', type: 'video', videoType: 'youtube', videoSrc: '', videoTitle: '', textContent: '',
    question: '', answerType: 'single', options: [{ text: '', correct: false }, { text: '', correct: false }],
    feedbackCorrect: '', feedbackIncorrect: '',
  });
  assert.deepEqual(Object.keys(state.hotspot), ['x', 'y', 'label', 'type', 'videoType', 'videoSrc', 'videoTitle',
    'textContent', 'question', 'answerType', 'options', 'feedbackCorrect', 'feedbackIncorrect']);
  assert.equal(state.open, true);
  assert.equal(state.editing, 0);
  await page.click('#hotspotModal .modal-actions .btn-secondary');
  const beacon = await page.$eval('.hotspot-beacon', (b) => {
    const r = b.getBoundingClientRect();
    return { cx: r.left + r.width / 2, cy: r.top + r.height / 2, cls: b.className, tip: b.textContent };
  });
  assert.ok(Math.abs(beacon.cx - (box.left + box.width / 4)) < 1 && Math.abs(beacon.cy - (box.top + box.height / 2)) < 1);
  assert.equal(beacon.cls, 'hotspot-beacon');
  assert.equal(beacon.tip, 'Untitled');
  assert.deepEqual(await listTexts(page), [{ label: 'Untitled', summary: 'YOUTUBE - (no source)' }]);
  expectNoErrors();
  await context.close();
});

test('slide buttons mark the chosen slide and, at their next drawing, the slides with hotspots', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({
    sizes: [[40, 20], [40, 20], [40, 20]], lists: { s2: [{ x: 1, y: 1 }] }, chosen: null,
  });
  const buttons = () => page.$$eval('.hotspot-slide-btn', (bs) => bs.map((b) => b.textContent + ':' + b.className));
  assert.deepEqual(await buttons(), ['1:hotspot-slide-btn', '2:hotspot-slide-btn has-hotspots', '3:hotspot-slide-btn']);
  assert.equal(await page.$eval('#hotspotList', (l) => l.textContent), 'Select a slide above.');
  assert.equal(await page.$eval('#hotspotCanvasWrap', (w) => getComputedStyle(w).display), 'none');

  await page.click('.hotspot-slide-btn >> nth=2');
  assert.equal(await page.evaluate(() => activeHotspotSlide), 's3');
  assert.equal(await page.$eval('#hotspotList', (l) => l.textContent), 'No hotspots on this slide. Click on the image to add one.');
  await page.evaluate(() => { placeHotspot({ clientX: 0, clientY: 0 }); closeHotspotModal(); });
  assert.deepEqual(await buttons(), ['1:hotspot-slide-btn', '2:hotspot-slide-btn has-hotspots', '3:hotspot-slide-btn active'],
    'placing does not redraw the buttons');
  await page.click('.hotspot-slide-btn >> nth=2');
  assert.deepEqual(await buttons(), ['1:hotspot-slide-btn', '2:hotspot-slide-btn has-hotspots', '3:hotspot-slide-btn active has-hotspots']);

  // The chosen slide is removed elsewhere: the step returns to no selection.
  await page.evaluate(() => { slides.pop(); delete hotspots.s3; switchStep(3); });
  assert.equal(await page.evaluate(() => activeHotspotSlide), null);
  assert.deepEqual(await buttons(), ['1:hotspot-slide-btn', '2:hotspot-slide-btn has-hotspots']);
  assert.equal(await page.$eval('#hotspotList', (l) => l.textContent), 'Select a slide above.');
  assert.equal(await page.$eval('#hotspotCanvasWrap', (w) => getComputedStyle(w).display), 'none');
  expectNoErrors();
  await context.close();
});

test('summaries cut the question and the video source at 40 and the text at 50 UTF-16 units, escaping after the cut', async () => {
  const a = (n) => 'a'.repeat(n);
  const rows = [
    [{ type: 'quiz', question: a(40) }, `Quiz (One correct answer) - ${a(40)}`],
    [{ type: 'quiz', question: a(41), answerType: 'multiple' }, `Quiz (Many correct answers) - ${a(40)}...`],
    [{ type: 'quiz', question: '' }, 'Quiz (One correct answer) - (no question)'],
    [{ type: 'quiz', question: '😀'.repeat(20) }, `Quiz (One correct answer) - ${'😀'.repeat(20)}`],
    [{ type: 'quiz', question: '😀'.repeat(21) }, `Quiz (One correct answer) - ${'😀'.repeat(20)}...`],
    [{ type: 'quiz', question: '&'.repeat(45) }, `Quiz (One correct answer) - ${'&'.repeat(40)}...`],
    [{ type: 'text', textContent: a(50) }, `Text - ${a(50)}`],
    [{ type: 'text', textContent: a(51) }, `Text - ${a(50)}...`],
    [{ type: 'text', textContent: '' }, 'Text - (no content)'],
    [{ type: 'text', textContent: '<b>bold</b> & "quoted"' }, 'Text - <b>bold</b> & "quoted"'],
    [{ type: 'video', videoType: 'vimeo', videoSrc: a(40) }, `VIMEO - ${a(40)}`],
    [{ type: 'video', videoType: 'mp4', videoSrc: a(41) }, `MP4 - ${a(40)}...`],
    [{ type: 'video', videoType: 'youtube', videoSrc: '' }, 'YOUTUBE - (no source)'],
  ];
  const { context, page, expectNoErrors } = await hotspotStep({
    lists: { s1: rows.map(([h], i) => ({ x: i, y: i, label: '', ...h })) },
  });
  const shown = await listTexts(page);
  rows.forEach(([, summary], i) => assert.equal(shown[i].summary, summary, `row ${i}`));
  assert.equal(await page.$$eval('.hl-summary b', (b) => b.length), 0);
  expectNoErrors();
  await context.close();
});

test('stored hotspots that lack fields are drawn with the defaults', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({
    lists: { s1: [{ x: 10, y: 20 }, { x: 30, y: 40, type: 'video' }, { x: 50, y: 60, type: 'quiz' }, { x: 70, y: 80, type: 'text' }] },
  });
  assert.deepEqual(await listTexts(page), [
    { label: 'Untitled', summary: 'YOUTUBE - (no source)' },
    { label: 'Untitled', summary: 'YOUTUBE - (no source)' },
    { label: 'Untitled', summary: 'Quiz (One correct answer) - (no question)' },
    { label: 'Untitled', summary: 'Text - (no content)' },
  ]);
  assert.deepEqual(await page.$$eval('.hotspot-beacon', (bs) => bs.map((b) => b.className)),
    ['hotspot-beacon', 'hotspot-beacon', 'hotspot-beacon quiz-beacon', 'hotspot-beacon text-beacon']);
  assert.deepEqual(await page.$$eval('.hl-color', (ds) => ds.map((d) => d.className)),
    ['hl-color', 'hl-color', 'hl-color quiz', 'hl-color text']);
  expectNoErrors();
  await context.close();
});

test('labels go in as text, and beacon positions are written as numbers whatever is stored', async () => {
  const label = '<img src=x onerror="window.injected=1">&amp; "q" \'s\'';
  const { context, page, expectNoErrors } = await hotspotStep({
    lists: { s1: [{ x: 5, y: 6, label }, { x: '1%; background: red', y: null, label: 'pos' }] },
  });
  assert.deepEqual(await page.$$eval('.hotspot-label-tip', (ts) => ts.map((t) => t.textContent)), [label, 'pos']);
  assert.equal((await listTexts(page))[0].label, label);
  assert.equal(await page.$$eval('#step3 img', (imgs) => imgs.length), 1, 'only the slide image');
  assert.equal(await page.evaluate(() => window.injected), undefined);
  assert.deepEqual(await page.$$eval('.hotspot-beacon', (bs) => bs.map((b) => [b.style.left, b.style.top, b.style.background])),
    [['5%', '6%', ''], ['0%', '0%', '']]);
  expectNoErrors();
  await context.close();
});

test('beacons and list buttons open their own hotspot; deleting from the list moves the later ones up', async () => {
  const lists = { s1: ['A', 'B', 'C'].map((label, i) => ({ x: 20 * (i + 1), y: 50, label })) };
  const { context, page, expectNoErrors } = await hotspotStep({ lists });
  const openedLabel = async () => {
    const value = await page.inputValue('#modalLabel');
    await page.click('#hotspotModal .modal-actions .btn-secondary');
    return value;
  };
  await page.click('.hotspot-beacon >> nth=0');
  assert.equal(await openedLabel(), 'A', 'the first hotspot, at index 0, opens');
  assert.equal(await page.evaluate(() => hotspots.s1.length), 3, 'a beacon click places nothing');
  await page.click('.hotspot-list-item >> nth=2 >> text=Edit');
  assert.equal(await openedLabel(), 'C');

  await page.click('.hotspot-list-item >> nth=0 >> text=✕');
  assert.deepEqual((await listTexts(page)).map((i) => i.label), ['B', 'C']);
  await page.click('.hotspot-beacon >> nth=1');
  assert.equal(await openedLabel(), 'C');
  await page.click('.hotspot-list-item >> nth=0 >> text=Edit');
  assert.equal(await openedLabel(), 'B');

  // A click on a label tip goes through to the image beneath it and places a new hotspot.
  const tip = await page.$eval('.hotspot-label-tip', (t) => t.getBoundingClientRect().toJSON());
  await page.mouse.click(tip.left + tip.width / 2, tip.top + tip.height / 2);
  assert.equal(await page.evaluate(() => hotspots.s1.length), 3);
  assert.equal(await page.evaluate(() => document.getElementById('hotspotModal').classList.contains('open')), true);
  expectNoErrors();
  await context.close();
});
