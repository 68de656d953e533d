'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { storedRecord, storedList, storeSettled, localProjects, shownView, cardTitles } = require('../projects');
const { hotspot, pauseClockSoon } = require('../course');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const slide = (id) => ({ id, name: `${id}.png`, dataUrl: png });

const alpha = storedRecord({
  id: 'proj_100', title: 'Alpha', subtitle: 'First course', selectedAnimation: 'fade',
  slides: [slide('s3'), slide('s12'), slide('cover'), slide('sx')],
  hotspots: { s3: [hotspot({ label: 'Watch' })], s12: [] }, transcripts: { s3: 'page three' },
});
const beta = storedRecord({ id: 'proj_200', title: 'Beta', slides: [slide('s1')] });

const click = {
  saveExit: (page) => page.click('.stepper-actions .btn-secondary'),
  deleteInEditor: (page) => page.click('.stepper-actions .btn-danger-text'),
  back: (page) => page.click('#backToDashBtn'),
  card: (page, title) => page.click(`.dash-card:has(.dash-card-title:text-is("${title}"))`),
  cardDelete: (page, title) => page.click(`.dash-card:has(.dash-card-title:text-is("${title}")) .dash-delete-btn`),
};

function editorState(page) {
  return page.evaluate(() => ({
    project: currentProjectId,
    title: document.getElementById('bookTitle').value,
    subtitle: document.getElementById('bookSubtitle').value,
    slides: slides.map((s) => `${s.id}:${s.file}`),
    cards: document.querySelectorAll('#slideGrid .slide-card').length,
    pages: pages.map((p) => p.type),
    animation: selectedAnimation,
    counter: slideIdCounter,
    step: currentStep,
    visited: visitedSteps,
    activeTab: document.querySelector('.step-tab.active').dataset.step,
    completedTabs: document.querySelectorAll('.step-tab.completed').length,
    activePanel: document.querySelector('.step-panel.active').id,
    hotspotSlide: activeHotspotSlide,
    previewPage: inlinePage,
    transitionList: document.getElementById('animSelect').value,
    exportEnabled: !document.getElementById('exportBtn').disabled,
    back: !document.getElementById('backToDashBtn').classList.contains('hidden'),
  }));
}

const openedAlpha = {
  project: 'proj_100', title: 'Alpha', subtitle: 'First course', slides: ['s3:null', 's12:null', 'cover:null', 'sx:null'],
  cards: 4, pages: ['cover', 'single', 'single', 'back'], animation: 'fade', counter: 12, step: 1, visited: { 1: true },
  activeTab: '1', completedTabs: 0, activePanel: 'step1', hotspotSlide: null, previewPage: 0, transitionList: 'fade', exportEnabled: true, back: true,
};

test('opening a card fills the editor with copies of the record and starts at step 1', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha, beta]) });
  await click.card(page, 'Alpha');
  await page.evaluate(() => { switchStep(3); selectHotspotSlide('s3'); switchStep(4); inlineGoTo(2); });
  assert.deepEqual(await page.evaluate(() => [inlinePage, activeHotspotSlide]), [2, 's3']);
  await page.evaluate(() => showDashboard());
  await click.card(page, 'Beta');
  assert.deepEqual(await page.evaluate(() => [inlinePage, activeHotspotSlide, currentStep, selectedAnimation, document.getElementById('animSelect').value]),
    [0, null, 1, 'curl', 'curl']);
  await page.evaluate(() => showDashboard());
  await click.card(page, 'Alpha');
  assert.deepEqual(await editorState(page), openedAlpha);
  assert.deepEqual(await page.evaluate(() => [hotspots, transcripts, videoFiles]), [alpha.hotspots, alpha.transcripts, {}]);
  // New slides are numbered above those in use; the record is not touched by edits.
  await page.evaluate((image) => { addSlide(openCourse, 'new.png', null, image, ''); hotspots.s3[0].label = 'edited'; }, png);
  assert.equal(await page.evaluate(() => slides[slides.length - 1].id), 's13');
  assert.deepEqual(await localProjects(page), [alpha, beta]);
  expectNoErrors();
  await context.close();
});

test('the slide counter is raised by an opened project, never lowered', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha]) });
  await page.evaluate(() => { slideIdCounter = 40; });
  await click.card(page, 'Alpha');
  assert.equal(await page.evaluate(() => slideIdCounter), 40);
  expectNoErrors();
  await context.close();
});

test('a card whose project is gone says "Project not found." and the dashboard stays', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha]) });
  await page.evaluate(() => localStorage.setItem('lessora_projects', '[]'));
  const told = new Promise((resolve) => page.once('dialog', async (dialog) => { resolve(dialog.message()); await dialog.accept(); }));
  await click.card(page, 'Alpha');
  assert.equal(await told, 'Project not found.');
  assert.equal(await shownView(page), 'dashboard');
  assert.equal(await page.evaluate(() => currentProjectId), null);
  expectNoErrors();
  await context.close();
});

test('a card whose record cannot be opened says so and leaves the editor and its project as they were', async () => {
  const damaged = [
    storedRecord({ id: 'proj_301', title: 'Null slide', slides: [slide('s1'), null] }),
    storedRecord({ id: 'proj_302', title: 'Number slide', slides: [5] }),
    storedRecord({ id: 'proj_303', title: 'Nameless slide', slides: [{ id: 's1', dataUrl: png }] }),
    storedRecord({ id: 'proj_304', title: 'Slides text', slides: 'slides' }),
    storedRecord({ id: 'proj_305', title: 'Null hotspot', slides: [slide('s1')], hotspots: { s1: [null] } }),
    storedRecord({ id: 'proj_306', title: 'Hotspots text', slides: [slide('s1')], hotspots: { s1: 'none' } }),
    storedRecord({ id: 'proj_307', title: 'Transcripts list', slides: [slide('s1')], transcripts: ['page'] }),
  ];
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha, ...damaged, beta]) });
  const alerts = [];
  page.on('dialog', (dialog) => { alerts.push(dialog.message()); dialog.accept(); });
  await click.card(page, 'Alpha');
  await page.evaluate(() => showDashboard());
  const held = async () => ({ editor: await editorState(page), course: await page.evaluate(() => [hotspots, transcripts]) });
  const before = await held();
  for (const record of damaged) {
    await click.card(page, record.title);
    assert.equal(alerts.pop(), `The project "${record.title}" could not be opened: its saved record is damaged.`);
    assert.equal(await shownView(page), 'dashboard', record.title);
    assert.deepEqual(await held(), before, record.title);
  }
  await click.card(page, 'Beta');
  assert.equal(await shownView(page), 'editor');
  assert.deepEqual(await page.evaluate(() => [currentProjectId, slides.map((s) => s.id)]), ['proj_200', ['s1']]);
  assert.deepEqual(alerts, []);
  expectNoErrors();
  await context.close();
});

test('an opened project with MP4 hotspots shows the note 500 ms after it opens, unless the author has left it by then', async () => {
  const withVideo = storedRecord({ ...beta, hasMp4Warning: true });
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([withVideo]) });
  await page.clock.install();
  await pauseClockSoon(page);
  const notes = [];
  page.on('dialog', async (dialog) => { notes.push(dialog.message()); await dialog.accept(); });
  await click.card(page, 'Beta');
  await page.clock.runFor(499);
  assert.deepEqual(notes, []);
  await page.clock.runFor(1);
  await page.evaluate(() => null);
  assert.deepEqual(notes, ['Note: This project has MP4 video hotspots. The video files could not be saved locally — you will need to re-select them in the hotspot editor.']);
  assert.equal(await shownView(page), 'editor');

  await click.back(page);
  await page.click('#backModal .btn-danger-text');
  await click.card(page, 'Beta');
  await page.clock.runFor(200);
  await click.back(page);
  await page.click('#backModal .btn-danger-text');
  await page.click('#dashboard .dash-new-btn');
  await page.clock.runFor(1000);
  await page.evaluate(() => null);
  assert.equal(notes.length, 1, 'no note over the new project');
  expectNoErrors();
  await context.close();
});

test('the back button always asks; Cancel leaves the editor as it was, Discard throws the changes away', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha]) });
  await click.card(page, 'Alpha');
  const dialogOpen = () => page.evaluate(() => document.getElementById('backModal').classList.contains('open'));
  await click.back(page);
  assert.equal(await dialogOpen(), true);
  await page.click('#backModal .btn-secondary');
  assert.equal(await dialogOpen(), false);
  assert.deepEqual(await editorState(page), openedAlpha);

  await page.evaluate(() => hotspots.s12.push(newHotspot(5, 5)));
  await click.back(page);
  await page.click('#backModal .btn-danger-text');
  assert.equal(await dialogOpen(), false);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await page.evaluate(() => [currentProjectId, slides.length, document.getElementById('bookTitle').value]), [null, 0, '']);
  await click.card(page, 'Alpha');
  assert.deepEqual(await page.evaluate(() => hotspots.s12), []);
  expectNoErrors();
  await context.close();
});

test('Save & Exit in the unsaved-changes dialog saves, closes it and shows the card', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.fill('#bookTitle', 'From the dialog');
  await click.back(page);
  await page.click('#backModal .btn-primary');
  await storeSettled(page);
  assert.equal(await page.evaluate(() => document.getElementById('backModal').classList.contains('open')), false);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await cardTitles(page), ['From the dialog']);
  // The editor keeps the project behind the dashboard until another one replaces it.
  assert.equal(await page.evaluate(() => document.getElementById('bookTitle').value), 'From the dialog');
  expectNoErrors();
  await context.close();
});

test('two quick presses of Save & Exit store one record and show it', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.fill('#bookTitle', 'Pressed twice');
  await page.evaluate(() => { saveAndExit(); saveAndExit(); });
  await storeSettled(page);
  assert.deepEqual((await localProjects(page)).map((r) => r.title), ['Pressed twice']);
  assert.deepEqual(await cardTitles(page), ['Pressed twice']);
  expectNoErrors();
  await context.close();
});

test('Save & Exit with nothing to save returns to the dashboard and leaves no card', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await click.saveExit(page);
  await storeSettled(page);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await cardTitles(page), []);
  assert.equal(await localProjects(page), null);
  expectNoErrors();
  await context.close();
});

test('deleting from a card, from the steps bar, and the dialog\'s Cancel', async (t) => {
  const deleteDialog = (page) => page.evaluate(() => ({
    open: document.getElementById('deleteProjectModal').classList.contains('open'),
    question: document.getElementById('deleteProjectQuestion').textContent,
    pending: pendingDeleteProjectId,
  }));
  const question = 'Are you sure you want to delete this project? This action cannot be undone.';

  await t.test('a card\'s delete, Cancel, then "Delete" in the steps bar deletes the project being edited', async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha, beta]) });
    await click.cardDelete(page, 'Alpha');
    assert.deepEqual(await deleteDialog(page), { open: true, question, pending: 'proj_100' });
    assert.equal(await shownView(page), 'dashboard', 'the delete button does not open the card');
    await page.click('#deleteProjectModal .btn-secondary');
    assert.deepEqual(await deleteDialog(page), { open: false, question, pending: null });
    await click.card(page, 'Beta');
    await click.deleteInEditor(page);
    assert.deepEqual(await deleteDialog(page), { open: true, question, pending: null });
    await page.click('#deleteProjectModal .btn-delete-project');
    await storeSettled(page);
    assert.equal(await shownView(page), 'dashboard');
    assert.deepEqual((await localProjects(page)).map((r) => r.id), ['proj_100']);
    assert.deepEqual(await cardTitles(page), ['Alpha']);
    assert.deepEqual(await page.evaluate(() => [currentProjectId, slides.length]), [null, 0]);
    expectNoErrors();
    await context.close();
  });

  await t.test('a card\'s delete while the editor holds another project deletes the card\'s, and leaves the editor\'s', async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha, beta]) });
    await click.card(page, 'Beta');
    await click.saveExit(page);
    await storeSettled(page);
    await click.cardDelete(page, 'Alpha');
    await page.click('#deleteProjectModal .btn-delete-project');
    await storeSettled(page);
    assert.equal(await shownView(page), 'dashboard');
    assert.deepEqual(await cardTitles(page), ['Beta']);
    assert.deepEqual(await page.evaluate(() => [currentProjectId, slides.length, pendingDeleteProjectId]), ['proj_200', 1, null]);
    expectNoErrors();
    await context.close();
  });

  await t.test('a card\'s delete of the project the editor holds also clears the editor', async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha, beta]) });
    await click.card(page, 'Beta');
    await click.saveExit(page);
    await storeSettled(page);
    await click.cardDelete(page, 'Beta');
    await page.click('#deleteProjectModal .btn-delete-project');
    await storeSettled(page);
    assert.deepEqual(await cardTitles(page), ['Alpha']);
    assert.deepEqual(await page.evaluate(() => [currentProjectId, slides.length, document.getElementById('bookTitle').value]), [null, 0, '']);
    expectNoErrors();
    await context.close();
  });

  await t.test('"Delete" in the steps bar for a project never saved closes the dialog and changes nothing', async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { storage: storedList([alpha]) });
    await page.fill('#bookTitle', 'Never saved');
    await click.deleteInEditor(page);
    await page.click('#deleteProjectModal .btn-delete-project');
    await storeSettled(page);
    assert.equal((await deleteDialog(page)).open, false);
    assert.equal(await shownView(page), 'editor');
    assert.equal(await page.inputValue('#bookTitle'), 'Never saved');
    assert.deepEqual(await localProjects(page), [alpha]);
    expectNoErrors();
    await context.close();
  });
});

test('a new project after one with content starts empty at step 1', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList([alpha]) });
  await click.card(page, 'Alpha');
  await page.evaluate(() => { switchStep(3); selectHotspotSlide('s3'); switchStep(4); inlineGoTo(3); videoFiles['a.mp4'] = new File(['x'], 'a.mp4'); });
  await click.saveExit(page);
  await storeSettled(page);
  await page.click('.dash-new-btn');
  assert.deepEqual(await editorState(page), {
    project: null, title: '', subtitle: '', slides: [], cards: 0, pages: [], animation: 'curl', counter: 0, step: 1,
    visited: { 1: true }, activeTab: '1', completedTabs: 0, activePanel: 'step1', hotspotSlide: null, previewPage: 0,
    transitionList: 'curl', exportEnabled: false, back: true,
  });
  assert.deepEqual(await page.evaluate(() => [hotspots, transcripts, videoFiles, editingHotspotIndex]), [{}, {}, {}, null]);
  expectNoErrors();
  await context.close();
});

test('a new project unticks the SCORM and xAPI switches but keeps their settings; opening a project keeps the switches', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { storage: storedList([alpha]) });
  await page.evaluate(() => switchStep(5));
  await page.check('#scormToggle');
  await page.check('input[name="scormCompletion"][value="allpages"]');
  await page.check('#scormAssessment');
  await page.fill('#scormPassPercent', '65');
  await page.check('#xapiToggle');
  await page.fill('#xapiEndpoint', 'https://lrs.example.test/xapi');
  const exportStep = () => page.evaluate(() => ({
    scorm: document.getElementById('scormToggle').checked,
    scormBox: getComputedStyle(document.getElementById('scormOptions')).display,
    xapi: document.getElementById('xapiToggle').checked,
    xapiBox: getComputedStyle(document.getElementById('xapiOptions')).display,
    rule: document.querySelector('input[name="scormCompletion"]:checked').value,
    assessment: document.getElementById('scormAssessment').checked,
    pass: document.getElementById('scormPassPercent').value,
    endpoint: document.getElementById('xapiEndpoint').value,
  }));
  const allOn = { scorm: true, scormBox: 'block', xapi: true, xapiBox: 'block', rule: 'allpages', assessment: true, pass: '65', endpoint: 'https://lrs.example.test/xapi' };
  assert.deepEqual(await exportStep(), allOn);

  await page.evaluate(() => showDashboard());
  await click.card(page, 'Alpha');
  assert.deepEqual(await exportStep(), allOn, 'opening a project leaves every export setting');

  await page.evaluate(() => showDashboard());
  await page.click('.dash-new-btn');
  assert.deepEqual(await exportStep(), { ...allOn, scorm: false, scormBox: 'none', xapi: false, xapiBox: 'none' });
  await page.evaluate(() => switchStep(5));
  await page.check('#scormToggle');
  await page.check('#xapiToggle');
  assert.deepEqual(await exportStep(), allOn);
  expectNoErrors();
  await context.close();
});
