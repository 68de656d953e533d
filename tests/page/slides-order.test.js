'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { seedSlides, dragItem, listState } = require('../slide-lists');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const courses = [
  { names: [], pages: [], labels: [] },
  { names: ['A'], pages: ['cover:0'], labels: ['Cover'] },
  { names: ['A', 'B'], pages: ['cover:0', 'back:1'], labels: ['Cover', 'Back Cover'] },
  { names: ['A', 'B', 'C'], pages: ['cover:0', 'single:1', 'back:2'], labels: ['Cover', 'slide 2', 'Back Cover'] },
];

for (const { names, pages, labels } of courses) {
  test(`${names.length} slide(s): course pages ${JSON.stringify(pages)} and role labels ${JSON.stringify(labels)}`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    await seedSlides(page, names);
    await page.click('.step-tab[data-step="2"]');
    const state = await listState(page);
    assert.deepEqual(state.pages, pages);
    assert.deepEqual(state.rowLabels, labels);
    assert.deepEqual(state.rowNames, names);
    const empty = await page.$$eval('#slideOrderList > p', (els) => els.map((el) => el.textContent));
    assert.deepEqual(empty, names.length ? [] : ['Add slides in Step 1 first.']);
    const rows = await page.$$eval('#slideOrderList .slide-order-item', (els) => els.map((el) => ({
      draggable: el.draggable, sign: el.querySelector('.order-drag').textContent, alt: el.querySelector('.order-thumb').alt,
    })));
    assert.deepEqual(rows, names.map((_, i) => ({ draggable: true, sign: '\u2630', alt: `Slide ${i + 1}` })));
    expectNoErrors();
    await context.close();
  });
}

test('the role labels follow the interface language', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { storage: { lessora_lang: 'de' } });
  await seedSlides(page, ['A', 'B', 'C']);
  await page.evaluate(() => switchStep(2));
  const words = await page.evaluate(() => translations.de);
  assert.deepEqual((await listState(page)).rowLabels, [words.cover, `${words.slide} 2`, words.backCover]);
  expectNoErrors();
  await context.close();
});

const moves = [
  { from: 0, to: 3, order: 'BCDAE' },
  { from: 4, to: 1, order: 'AEBCD' },
  { from: 2, to: 0, order: 'CABDE' },
  { from: 0, to: 4, order: 'BCDEA' },
];

for (const { from, to, order } of moves) {
  test(`slide order: dragging row ${from + 1} onto row ${to + 1} gives ${order} in both lists`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    await seedSlides(page, ['A', 'B', 'C', 'D', 'E']);
    await page.evaluate(() => switchStep(2));
    const drag = await dragItem(page, '#slideOrderList .slide-order-item', from, to);
    assert.deepEqual(drag, { markedWhileDragging: true, overAccepted: true, dropCancelled: true, stillMarked: false });
    const state = await listState(page);
    assert.equal(state.names.join(''), order);
    assert.equal(state.keptData, true, 'hotspots and transcripts stay with their slides');
    assert.deepEqual(state.rowNames, [...order]);
    assert.deepEqual(state.rowLabels, ['Cover', 'slide 2', 'slide 3', 'slide 4', 'Back Cover']);
    assert.deepEqual(state.pages, ['cover:0', 'single:1', 'single:2', 'single:3', 'back:4']);
    assert.deepEqual(state.dragSources, [null, null]);
    await page.evaluate(() => switchStep(1));
    assert.equal((await listState(page)).cardsMatch, true, 'step 1 shows the new order');
    expectNoErrors();
    await context.close();
  });
}

test('a slide moved in the list is removed by its own card in step 1', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, ['A', 'B', 'C']);
  await page.evaluate(() => switchStep(2));
  await dragItem(page, '#slideOrderList .slide-order-item', 0, 2);
  await page.evaluate(() => { switchStep(1); document.querySelectorAll('#slideGrid .slide-remove')[2].click(); });
  const state = await listState(page);
  assert.deepEqual(state.names, ['B', 'C']);
  assert.deepEqual(await page.evaluate(() => Object.keys(transcripts).sort()), ['s2', 's3']);
  expectNoErrors();
  await context.close();
});

test('a card drag ends nowhere in the list, and a row dropped on itself changes nothing', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await seedSlides(page, ['A', 'B', 'C']);
  await page.evaluate(() => {
    switchStep(2);
    // A grid drag under way does not make the list move anything.
    dragSrcIndex = 0;
    const rows = document.querySelectorAll('#slideOrderList .slide-order-item');
    rows[0].dataset.drawn = 'first';
    rows[2].dispatchEvent(new DragEvent('drop', { dataTransfer: new DataTransfer(), bubbles: true, cancelable: true }));
    dragSrcIndex = null;
  });
  await dragItem(page, '#slideOrderList .slide-order-item', 1, 1);
  assert.deepEqual((await listState(page)).names, ['A', 'B', 'C']);
  assert.equal(await page.evaluate(() => document.querySelector('#slideOrderList .slide-order-item').dataset.drawn), 'first');
  expectNoErrors();
  await context.close();
});
