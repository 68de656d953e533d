'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Which tabs are active and completed after a walk through the steps.
function tabStates(page) {
  return page.evaluate(() => [...document.querySelectorAll('.step-tab')].map((tab) => ({
    step: Number(tab.dataset.step), active: tab.classList.contains('active'), completed: tab.classList.contains('completed'),
  })));
}

const walks = [
  { path: [4, 2], current: 2, completed: [1] },
  { path: [3, 1, 5], current: 5, completed: [1, 3] },
  { path: [2, 3, 4, 5, 1], current: 1, completed: [] },
  { path: [5, 5], current: 5, completed: [1] },
];

for (const { path, current, completed } of walks) {
  test(`steps 1→${path.join('→')}: step ${current} shown, completed ${JSON.stringify(completed)}`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    for (const n of path) await page.click(`.step-tab[data-step="${n}"]`);
    const tabs = await tabStates(page);
    assert.deepEqual(tabs.filter((t) => t.active).map((t) => t.step), [current]);
    assert.deepEqual(tabs.filter((t) => t.completed).map((t) => t.step), completed);
    const panels = await page.evaluate(() => [...document.querySelectorAll('.step-panel')]
      .map((p) => ({ id: p.id, active: p.classList.contains('active'), shown: getComputedStyle(p).display !== 'none' })));
    assert.deepEqual(panels.filter((p) => p.active).map((p) => p.id), [`step${current}`]);
    assert.deepEqual(panels.filter((p) => p.shown).map((p) => p.id), [`step${current}`]);
    assert.equal(await page.evaluate(() => currentStep), current);
    expectNoErrors();
    await context.close();
  });
}

test('the navigation rows of the panels lead to the neighbouring steps', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const seen = [];
  for (let n = 1; n < 5; n++) {
    await page.click(`#step${n} .step-nav .btn-primary`);
    seen.push(await page.evaluate(() => currentStep));
  }
  for (let n = 5; n > 1; n--) {
    await page.click(`#step${n} .step-nav .btn-secondary`);
    seen.push(await page.evaluate(() => currentStep));
  }
  assert.deepEqual(seen, [2, 3, 4, 5, 4, 3, 2, 1]);
  expectNoErrors();
  await context.close();
});

test('escHtml escapes the four markup characters, the ampersand first', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const cases = [
    ['a < b & "c"', 'a &lt; b &amp; &quot;c&quot;'],
    ['&amp;', '&amp;amp;'],
    ['<img src=x onerror="alert(1)">', '&lt;img src=x onerror=&quot;alert(1)&quot;&gt;'],
    ["it's plain", "it's plain"],
    ['', ''],
  ];
  for (const [input, expected] of cases) {
    assert.equal(await page.evaluate((s) => escHtml(s), input), expected, input);
  }
  expectNoErrors();
  await context.close();
});

test('entering a step draws it, and entering it again draws it again', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.evaluate(() => {
    window.drawn = [];
    for (const name of ['renderSlideOrder', 'renderHotspotSlideSelect', 'renderInlinePreview', 'renderExportStats']) {
      window[name] = () => drawn.push(name);
    }
    selectedAnimation = 'fade';
  });
  for (const n of [1, 2, 3, 4, 5, 5]) await page.evaluate((step) => switchStep(step), n);
  assert.deepEqual(await page.evaluate(() => drawn),
    ['renderSlideOrder', 'renderHotspotSlideSelect', 'renderInlinePreview', 'renderExportStats', 'renderExportStats']);
  assert.equal(await page.evaluate(() => document.getElementById('animSelect').value), 'fade');
  expectNoErrors();
  await context.close();
});

test('the export button is enabled only with a non-blank title and at least one slide', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const enabled = () => page.evaluate(() => !document.getElementById('exportBtn').disabled);
  assert.equal(await enabled(), false, 'no title, no slides');
  await page.fill('#bookTitle', '   ');
  assert.equal(await enabled(), false, 'a blank title');
  await page.fill('#bookTitle', 'Safety');
  assert.equal(await enabled(), false, 'a title but no slides');
  await page.evaluate(() => { slides.push({ id: 's1', name: 'a.png', file: null, dataUrl: 'data:,' }); updateStepStates(); });
  await page.fill('#bookTitle', '  ');
  assert.equal(await enabled(), false, 'a slide but the title made blank again');
  await page.type('#bookTitle', 'x');
  assert.equal(await enabled(), true, 'typing one character is enough');
  await page.evaluate(() => { slides.length = 0; updateStepStates(); });
  assert.equal(await enabled(), false, 'the last slide removed');
  expectNoErrors();
  await context.close();
});
