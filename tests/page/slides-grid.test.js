'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor, nextFrames } = require('../harness');
const { seedSlides, dragItem, listState } = require('../slide-lists');
const { dropFiles, pickFiles } = require('../slide-files');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const five = ['A', 'B', 'C', 'D', 'E'];
// Moves from and to the first, a middle and the last place; the moved slide ends at the target's place.
const moves = [
  { from: 0, to: 3, order: 'BCDAE' },
  { from: 4, to: 1, order: 'AEBCD' },
  { from: 2, to: 0, order: 'CABDE' },
  { from: 0, to: 4, order: 'BCDEA' },
  { from: 2, to: 4, order: 'ABDEC' },
  { from: 4, to: 0, order: 'EABCD' },
];

test('each card shows its image, number, remove button and drag handle, entering 60 ms after the one before', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, five);
  const cards = await page.$$eval('#slideGrid .slide-card', (els) => els.map((el) => ({
    draggable: el.draggable,
    alt: el.querySelector('img').alt,
    num: el.querySelector('.slide-num').textContent,
    remove: el.querySelector('.slide-remove').textContent,
    handle: el.querySelector('.drag-handle').textContent,
    delay: getComputedStyle(el).animationDelay,
  })));
  assert.deepEqual(cards, five.map((_, i) => ({
    draggable: true, alt: `Slide ${i + 1}`, num: String(i + 1), remove: '\u00d7', handle: '\u2630 drag', delay: `${i * 0.06}s`,
  })));
  const state = await listState(page);
  assert.equal(state.cardsMatch, true);
  expectNoErrors();
  await context.close();
});

for (const { from, to, order } of moves) {
  test(`grid: dragging card ${from + 1} onto card ${to + 1} gives ${order}`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    await seedSlides(page, five);
    const drag = await dragItem(page, '#slideGrid .slide-card', from, to);
    assert.deepEqual(drag, { markedWhileDragging: true, overAccepted: true, dropCancelled: true, stillMarked: false });
    const state = await listState(page);
    assert.equal(state.names.join(''), order);
    assert.deepEqual(state.ids, [...order].map((name) => `s${five.indexOf(name) + 1}`), 'identifiers travel with their slides');
    assert.equal(state.keptData, true, 'hotspots and transcripts stay with their slides');
    assert.deepEqual(state.pages, ['cover:0', 'single:1', 'single:2', 'single:3', 'back:4']);
    assert.deepEqual(state.cardNumbers, ['1', '2', '3', '4', '5']);
    assert.equal(state.cardsMatch, true, 'the grid is drawn in the new order');
    assert.deepEqual(state.dragSources, [null, null]);
    expectNoErrors();
    await context.close();
  });
}

test('dropping a card on itself, or something that is no card drag, changes and redraws nothing', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, five);
  await page.evaluate(() => { document.querySelector('#slideGrid .slide-card').dataset.drawn = 'first'; });
  await dragItem(page, '#slideGrid .slide-card', 0, 0);
  const onCard = await dropFiles(page, '#slideGrid .slide-card:nth-child(2)', [{ name: 'x.png', mimeType: 'image/png', buffer: Buffer.from('x') }]);
  assert.deepEqual(onCard, { dragOverCancelled: true, dropCancelled: true }, 'files dropped on a card are neither imported nor opened');
  await page.waitForTimeout(200);
  const state = await listState(page);
  assert.equal(state.names.join(''), 'ABCDE');
  assert.equal(await page.evaluate(() => document.querySelector('#slideGrid .slide-card').dataset.drawn), 'first');
  expectNoErrors();
  await context.close();
});

test('removing slides: the rest move up, their entries go, the step states follow', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, ['A', 'B', 'C']);
  await page.fill('#bookTitle', 'Course');
  await page.evaluate(() => {
    window.clicksOnPage = 0;
    document.addEventListener('click', () => { window.clicksOnPage++; });
    document.querySelectorAll('#slideGrid .slide-remove')[1].click();
  });
  let state = await listState(page);
  assert.deepEqual(state.names, ['A', 'C']);
  assert.deepEqual(state.cardNumbers, ['1', '2']);
  assert.deepEqual(state.pages, ['cover:0', 'back:1']);
  assert.equal(state.cardsMatch, true);
  const left = await page.evaluate(() => ({ hotspots: Object.keys(hotspots), transcripts: Object.keys(transcripts), clicks: window.clicksOnPage }));
  assert.deepEqual(left, { hotspots: ['s1', 's3'], transcripts: ['s1', 's3'], clicks: 0 });

  await page.evaluate(() => { removeSlide(0); removeSlide(0); });
  state = await listState(page);
  assert.deepEqual([state.names, state.pages, state.cardNumbers], [[], [], []]);
  const exportBtn = await page.$('#exportBtn');
  if (exportBtn) assert.equal(await exportBtn.isDisabled(), true, 'no slide left: no export');
  expectNoErrors();
  await context.close();
});

test('texts and data URLs of a stored project go into the grid and the list as text', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const crafted = {
    name: '<img src=x onerror="window.__injected=1">',
    dataUrl: 'data:image/png;base64,x" onerror="window.__injected=2" data-x="',
  };
  await page.evaluate((slide) => {
    slides = [{ id: 's1', file: null, ...slide }, { id: 's2', file: null, ...slide }];
    renderSlideGrid();
    switchStep(2);
  }, crafted);
  await page.waitForTimeout(200);
  const seen = await page.evaluate(() => ({
    sources: [...document.querySelectorAll('#slideGrid img, #slideOrderList img')].map((img) => img.getAttribute('src')),
    handlers: document.querySelectorAll('#slideGrid [onerror], #slideOrderList [onerror]').length,
    names: [...document.querySelectorAll('#slideOrderList .order-num')].map((el) => el.textContent),
    injected: window.__injected,
  }));
  assert.deepEqual(seen, { sources: Array(4).fill(crafted.dataUrl), handlers: 0, names: [crafted.name, crafted.name], injected: undefined });
  expectNoErrors();
  await context.close();
});

// What changes while step 1 is hidden shows when the author comes back to it.
const hiddenChanges = [
  { change: 'a removal', names: ['A', 'C', 'D', 'E'], run: (page) => page.evaluate(() => removeSlide(1)) },
  {
    change: 'an image import',
    names: [...five, 'new.png'],
    run: async (page) => {
      const png = await page.evaluate(() => slides[0].dataUrl.split(',')[1]);
      await pickFiles(page, [{ name: 'new.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64') }]);
      await page.waitForFunction(() => slides.length === 6, null, { timeout: 90000 });
      await nextFrames(page);
    },
  },
];

for (const { change, names, run } of hiddenChanges) {
  test(`${change} made in step 2 shows in the grid on the way back to step 1`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    await seedSlides(page, five);
    await page.evaluate(() => switchStep(2));
    await run(page);
    await page.evaluate(() => switchStep(1));
    const state = await listState(page);
    assert.deepEqual(state.names, names);
    assert.deepEqual(state.cardNumbers, names.map((_, i) => String(i + 1)));
    assert.equal(state.cardsMatch, true);
    expectNoErrors();
    await context.close();
  });
}

test('slides added in one frame all show, each with its own image, number and entrance', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, ['A']);
  await page.evaluate(() => {
    for (const [name, colour] of [['B', 'red'], ['C', 'blue']]) {
      const canvas = document.createElement('canvas');
      const context = canvas.getContext('2d');
      context.fillStyle = colour;
      context.fillRect(0, 0, 4, 4);
      addSlide(openCourse, name, null, canvas.toDataURL('image/png'), '');
      slidesChanged();
    }
  });
  await nextFrames(page);
  const state = await listState(page);
  assert.deepEqual(state.cardNumbers, ['1', '2', '3']);
  assert.equal(state.cardsMatch, true);
  const delays = await page.$$eval('#slideGrid .slide-card', (els) => els.map((el) => getComputedStyle(el).animationDelay));
  assert.deepEqual(delays, ['0s', '0.06s', '0.12s']);
  expectNoErrors();
  await context.close();
});
