'use strict';
// The export step itself: its controls at start, the switches and their boxes, the figures, the
// export button's state around an export, and what stays English in every language.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { seedCourse, exportThroughButton } = require('../export-package');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const shown = (page, id) => page.evaluate((el) => getComputedStyle(document.getElementById(el)).display !== 'none', id);

test('at start: switches unticked, their boxes hidden, the last-page rule chosen, the button disabled, no checklist', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await page.click('.step-tab[data-step="5"]');
    const controls = await page.evaluate(() => {
      const el = (id) => document.getElementById(id);
      return {
        ticked: ['scormToggle', 'scormAssessment', 'xapiToggle'].map((id) => el(id).checked),
        rule: document.querySelector('input[name="scormCompletion"]:checked').value,
        rules: [...document.querySelectorAll('input[name="scormCompletion"]')].map((r) => r.value),
        pass: [el('scormPassPercent').type, el('scormPassPercent').value, el('scormPassPercent').min, el('scormPassPercent').max],
        button: [el('exportBtn').disabled, el('exportBtn').textContent, el('exportBtn').className],
        fields: [el('xapiEndpoint').type, el('xapiAuth').type],
        notes: [...document.querySelectorAll('#xapiOptions p')].map((p) => p.textContent),
      };
    });
    assert.deepEqual(controls, {
      ticked: [false, false, false],
      rule: 'lastpage',
      rules: ['lastpage', 'allpages', 'open'],
      pass: ['number', '80', '1', '100'],
      button: [true, 'Export ZIP Package', 'btn btn-export'],
      // The Authorization value is a credential: never shown in clear.
      fields: ['url', 'password'],
      notes: ['xAPI statements will be sent to the configured LRS. Can be used alongside SCORM.',
        'Note: LRS credentials will be embedded in the exported file. Use a key that can only write statements.'],
    });
    for (const id of ['scormOptions', 'assessmentOptions', 'xapiOptions', 'exportChecklist']) assert.equal(await shown(page, id), false, id);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('each switch shows its box while it is ticked', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await page.click('.step-tab[data-step="5"]');
    for (const [box, toggle] of [['scormOptions', '#scormToggle'], ['xapiOptions', '#xapiToggle']]) {
      await page.click(toggle);
      assert.equal(await shown(page, box), true, box);
      if (box === 'scormOptions') {
        await page.click('#scormAssessment');
        assert.equal(await shown(page, 'assessmentOptions'), true);
        await page.click('#scormAssessment');
        assert.equal(await shown(page, 'assessmentOptions'), false);
      }
      await page.click(toggle);
      assert.equal(await shown(page, box), false, box);
    }
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('the figures count slides, pages, every hotspot list and every transcript with text, drawn anew at each visit', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await seedCourse(page, { slides: [{ transcript: 'a', hotspots: [{}, {}] }, { hotspots: [{}] }, { transcript: 'c' }] });
    // Entries left by slides that are gone still count.
    await page.evaluate(() => { hotspots.old = [{}]; transcripts.old = 'z'; switchStep(5); });
    const figures = () => page.$$eval('#exportStats .export-stat', (stats) => stats.map((s) => [s.querySelector('.lbl').textContent, s.querySelector('.num').textContent]));
    assert.deepEqual(await figures(), [['Slides', '3'], ['Pages', '3'], ['Hotspots', '4'], ['Transcribed', '3']]);
    assert.equal(await page.$eval('#exportStats .num', (el) => getComputedStyle(el).animationName), 'statPop');
    await page.evaluate(() => { document.querySelector('#exportStats .num').id = 'drawnBefore'; hotspots.s3 = [{}]; });
    assert.deepEqual((await figures())[2], ['Hotspots', '4'], 'not redrawn while the step is shown');
    await page.evaluate(() => switchStep(5));
    assert.equal(await page.$('#drawnBefore'), null);
    assert.deepEqual((await figures())[2], ['Hotspots', '5']);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('while an export runs the button is disabled with "Generating..."; when it ends the enabling rule decides', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await seedCourse(page, { title: 'Rule' });
    let during;
    await exportThroughButton(page, async () => {
      during = await page.evaluate(() => {
        const button = document.getElementById('exportBtn');
        button.click();
        return [button.disabled, button.textContent];
      });
    });
    assert.deepEqual(during, [true, 'Generating...']);
    assert.deepEqual(await page.$eval('#exportBtn', (b) => [b.disabled, b.textContent]), [false, 'Export ZIP Package']);
    assert.equal(await page.$eval('#exportChecklist', (el) => getComputedStyle(el).animationName), 'checklistIn');

    // The title made blank while the package is built: the button stays disabled afterwards.
    await exportThroughButton(page, () => page.evaluate(() => {
      document.getElementById('exportBtn').click();
      document.getElementById('bookTitle').value = '   ';
    }));
    assert.deepEqual(await page.$eval('#exportBtn', (b) => [b.disabled, b.textContent]), [true, 'Export ZIP Package']);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('exportZip does nothing without a title or without slides', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    const downloads = [];
    page.on('download', (download) => downloads.push(download.suggestedFilename()));
    for (const course of [{ title: '  ' }, { title: 'No slides', slides: [] }]) {
      await seedCourse(page, course);
      await page.evaluate(() => exportZip());
      assert.deepEqual(await page.$eval('#exportBtn', (b) => [b.disabled, b.textContent]), [true, 'Export ZIP Package']);
      assert.equal(await shown(page, 'exportChecklist'), false);
    }
    // Downloads are announced in order: one from the calls above would come before this one.
    await seedCourse(page, { title: 'Real' });
    await exportThroughButton(page);
    assert.deepEqual(downloads, ['Real.zip']);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('a change of language translates the button at once; the figures and "Generating..." stay English', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await seedCourse(page);
    await page.evaluate(() => setLanguage('fr'));
    const french = await page.evaluate(() => translations.fr.exportZip);
    assert.equal(await page.textContent('#exportBtn'), french);
    assert.deepEqual(await page.$$eval('#exportStats .lbl', (els) => els.map((el) => el.textContent)), ['Slides', 'Pages', 'Hotspots', 'Transcribed']);
    let during;
    await exportThroughButton(page, async () => {
      during = await page.evaluate(() => { document.getElementById('exportBtn').click(); return document.getElementById('exportBtn').textContent; });
    });
    assert.equal(during, 'Generating...');
    assert.equal(await page.textContent('#exportBtn'), french);
    expectNoErrors();
  } finally {
    await context.close();
  }
});
