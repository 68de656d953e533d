'use strict';
// The hotspot dialog: types and their fields, video kinds and MP4 files, quiz options, Save,
// Cancel and Delete, the untranslated texts, and the page behind it staying out of reach.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// Opens the editor on the hotspot step, slide s1 chosen, with the given hotspots on s1 (and s2).
async function hotspotStep({ s1 = [], s2 = [], storage, viewport } = {}) {
  const editor = await openEditor(browser, { storage, viewport });
  await editor.page.evaluate(({ s1, s2 }) => {
    slides = ['s1', 's2'].map((id) => {
      const canvas = document.createElement('canvas');
      canvas.width = 400;
      canvas.height = 200;
      canvas.getContext('2d').fillRect(0, 0, 400, 200);
      return { id, name: id + '.png', file: null, dataUrl: canvas.toDataURL() };
    });
    slideIdCounter = 2;
    hotspots = { s1, s2 };
    activeHotspotSlide = 's1';
    if (typeof showEditor === 'function') showEditor();
    switchStep(3);
  }, { s1, s2 });
  // The step panel slides into place when it becomes active; positions are read once it is still.
  await editor.page.waitForFunction(() => document.getElementById('hotspotImg').complete &&
    document.getElementById('step3').getAnimations().every((a) => a.playState === 'finished'));
  return editor;
}

const openHotspot = (page, idx) => page.click(`.hotspot-list-item >> nth=${idx} >> text=Edit`);
const save = (page) => page.click('#hotspotModal .modal-actions .btn-primary');
const cancel = (page) => page.click('#hotspotModal .modal-actions .btn-secondary');
const remove = (page) => page.click('#hotspotModal .modal-actions .btn-danger');
const stored = (page, idx = 0) => page.evaluate((idx) => hotspots.s1[idx], idx);
const optionRows = (page) => page.$$eval('.quiz-option-row', (rows) => rows.map((row) => ({
  mark: row.querySelector('input[name="quizCorrect"]').type,
  marked: row.querySelector('input[name="quizCorrect"]').checked,
  text: row.querySelector('input[type="text"]').value,
  remove: !!row.querySelector('.quiz-opt-remove'),
})));
const fillOption = (page, i, text) => page.fill(`#quizOpt${i}`, text);
const mark = (page, i) => page.click(`.quiz-option-row >> nth=${i} >> input[name="quizCorrect"]`);

const quiz = (extra = {}) => ({
  x: 10, y: 10, label: 'Q', type: 'quiz', videoType: 'youtube', videoSrc: 'https://youtu.be/x', videoTitle: 'VT',
  textContent: 'T', question: 'Why?', answerType: 'single',
  options: [{ text: 'a', correct: false }, { text: 'b', correct: true }], feedbackCorrect: 'yes', feedbackIncorrect: 'no',
  ...extra,
});

test('Cancel after placing keeps the new hotspot; Save writes only the label, the type and its fields', async () => {
  const { context, page, expectNoErrors } = await hotspotStep();
  await page.evaluate(() => {
    const box = document.getElementById('hotspotImg').getBoundingClientRect();
    placeHotspot({ clientX: box.left + 100, clientY: box.top + 50 });
  });
  await page.fill('#modalLabel', 'typed then cancelled');
  await cancel(page);
  assert.equal(await page.evaluate(() => editingHotspotIndex), null);
  assert.deepEqual(await stored(page), {
    x: 25, y: 25, label: '', type: 'video', videoType: 'youtube', videoSrc: '', videoTitle: '', textContent: '',
    question: '', answerType: 'single', options: [{ text: '', correct: false }, { text: '', correct: false }],
    feedbackCorrect: '', feedbackIncorrect: '',
  });

  // A quiz turned into a text keeps its quiz and video fields, and shows them again as a quiz.
  await page.evaluate((h) => { hotspots.s1 = [h]; renderHotspotCanvas(); }, quiz());
  await openHotspot(page, 0);
  await page.click('#typeTextBtn');
  await page.$eval('#modalQuestion', (q) => { q.value = 'typed into the hidden quiz fields'; });
  await page.fill('#modalTextContent', 'line one\nline two');
  await page.fill('#modalLabel', '');
  await save(page);
  assert.deepEqual(await stored(page), quiz({ label: '', type: 'text', textContent: 'line one\nline two' }));
  assert.equal(await page.$eval('.hotspot-beacon', (b) => b.textContent), 'Untitled');
  await openHotspot(page, 0);
  assert.equal(await page.inputValue('#modalTextContent'), 'line one\nline two');
  await page.click('#typeQuizBtn');
  assert.equal(await page.inputValue('#modalQuestion'), 'Why?');
  assert.deepEqual((await optionRows(page)).map((r) => [r.text, r.marked]), [['a', false], ['b', true]]);
  assert.equal(await page.inputValue('#modalFeedbackCorrect'), 'yes');
  await page.fill('#modalQuestion', 'How?\nReally?');
  await save(page);
  assert.deepEqual(await stored(page), quiz({ label: '', question: 'How?\nReally?', textContent: 'line one\nline two' }));
  expectNoErrors();
  await context.close();
});

test('the type buttons show one group each; the video kind shows its label, placeholder and group', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [{ x: 1, y: 1 }] });
  await openHotspot(page, 0);
  const view = () => page.evaluate(() => ({
    buttons: ['typeVideoBtn', 'typeTextBtn', 'typeQuizBtn'].map((id) => document.getElementById(id).className),
    shown: ['videoFields', 'textFields', 'quizFields', 'modalVideoUrlGroup', 'modalVideoFileGroup']
      .filter((id) => document.getElementById(id).getClientRects().length > 0),
    label: document.getElementById('modalVideoLabel').textContent,
    placeholder: document.getElementById('modalVideoSrc').placeholder,
    type: modalHotspotType,
  }));
  let v = await view();
  assert.deepEqual([v.buttons, v.shown, v.label, v.type],
    [['hotspot-type-btn active', 'hotspot-type-btn', 'hotspot-type-btn'], ['videoFields', 'modalVideoUrlGroup'], 'YouTube URL', 'video']);
  assert.match(v.placeholder, /youtube\.com\/watch\?v=\.\.\.$/);
  await page.selectOption('#modalVideoType', 'vimeo');
  v = await view();
  assert.deepEqual([v.shown, v.label], [['videoFields', 'modalVideoUrlGroup'], 'Vimeo URL']);
  assert.match(v.placeholder, /vimeo\.com\/123456$/);
  await page.selectOption('#modalVideoType', 'mp4');
  assert.deepEqual((await view()).shown, ['videoFields', 'modalVideoFileGroup']);
  await page.click('#typeTextBtn');
  v = await view();
  assert.deepEqual([v.buttons, v.shown, v.type],
    [['hotspot-type-btn', 'hotspot-type-btn active text-type', 'hotspot-type-btn'], ['textFields'], 'text']);
  await page.click('#typeQuizBtn');
  v = await view();
  assert.deepEqual([v.buttons, v.shown, v.type],
    [['hotspot-type-btn', 'hotspot-type-btn', 'hotspot-type-btn active quiz-type'], ['quizFields'], 'quiz']);
  expectNoErrors();
  await context.close();
});

test('an MP4 hotspot shows its file name, keeps it without a new file, and a chosen file lands in videoFiles', async () => {
  const mp4 = { x: 1, y: 1, label: 'M', type: 'video', videoType: 'mp4', videoSrc: 'intro.mp4', videoTitle: '' };
  const yt = { x: 2, y: 2, label: 'Y', type: 'video', videoType: 'youtube', videoSrc: 'https://youtu.be/abc', videoTitle: '' };
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [mp4, yt] });
  await openHotspot(page, 0);
  assert.equal(await page.$eval('#modalVideoType', (s) => s.selectedOptions[0].textContent), 'Local MP4 file');
  assert.equal(await page.$eval('#modalVideoFileGroup', (g) => g.getClientRects().length > 0), true);
  assert.equal(await page.$eval('#modalVideoFile', (f) => f.files.length), 0);
  assert.equal(await page.textContent('#modalVideoFileName'), 'Selected: intro.mp4');
  await page.fill('#modalVideoTitle', 'Intro');
  await save(page);
  assert.deepEqual(await stored(page, 0), { ...mp4, videoTitle: 'Intro' });

  // A YouTube link switched to MP4 and saved without a file stays in videoSrc.
  await openHotspot(page, 1);
  assert.equal(await page.textContent('#modalVideoFileName'), '');
  await page.selectOption('#modalVideoType', 'mp4');
  await save(page);
  assert.deepEqual(await stored(page, 1), { ...yt, videoType: 'mp4' });
  assert.deepEqual((await page.$$eval('.hl-summary', (s) => s.map((e) => e.textContent)))[1], 'MP4 - https://youtu.be/abc');

  // Files chosen for both hotspots under one name: the last saved wins for both.
  const pick = async (idx, name, body) => {
    await openHotspot(page, idx);
    await page.setInputFiles('#modalVideoFile', { name, mimeType: 'video/mp4', buffer: Buffer.from(body) });
    await save(page);
  };
  await pick(0, 'clip.mp4', 'first');
  await pick(1, 'clip.mp4', 'second');
  await pick(1, '__proto__', 'odd name');
  const files = await page.evaluate(async () => ({
    names: Object.keys(videoFiles),
    clip: await videoFiles['clip.mp4'].text(),
    proto: Object.getPrototypeOf(videoFiles) === Object.prototype,
    srcs: hotspots.s1.map((h) => h.videoSrc),
  }));
  assert.deepEqual(files, { names: ['clip.mp4', '__proto__'], clip: 'second', proto: true, srcs: ['clip.mp4', '__proto__'] });

  // A file chosen in a cancelled dialog is forgotten; the chooser is empty at the next opening.
  await openHotspot(page, 0);
  await page.setInputFiles('#modalVideoFile', { name: 'dropped.mp4', mimeType: 'video/mp4', buffer: Buffer.from('x') });
  await cancel(page);
  await openHotspot(page, 0);
  assert.equal(await page.$eval('#modalVideoFile', (f) => f.files.length), 0);
  assert.equal(await page.textContent('#modalVideoFileName'), 'Selected: clip.mp4');
  await save(page);
  assert.equal((await stored(page, 0)).videoSrc, 'clip.mp4');
  assert.deepEqual(await page.evaluate(() => Object.keys(videoFiles)), ['clip.mp4', '__proto__']);
  expectNoErrors();
  await context.close();
});

test('stored hotspots that lack fields open with the defaults and save a full quiz', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [{ x: 3, y: 4 }, { x: 5, y: 6, type: 'quiz', options: [{ text: 'lone', correct: true }] }] });
  await openHotspot(page, 0);
  const fields = await page.evaluate(() => ({
    type: modalHotspotType,
    values: ['modalLabel', 'modalVideoType', 'modalVideoSrc', 'modalVideoTitle', 'modalTextContent', 'modalQuestion',
      'modalAnswerType', 'modalFeedbackCorrect', 'modalFeedbackIncorrect'].map((id) => document.getElementById(id).value),
    file: document.getElementById('modalVideoFileName').textContent,
  }));
  assert.deepEqual(fields, { type: 'video', values: ['', 'youtube', '', '', '', '', 'single', '', ''], file: '' });
  assert.deepEqual(await optionRows(page), [
    { mark: 'radio', marked: false, text: '', remove: false }, { mark: 'radio', marked: false, text: '', remove: false },
  ]);
  await page.click('#typeQuizBtn');
  await save(page);
  assert.deepEqual(await stored(page, 0), {
    x: 3, y: 4, label: '', type: 'quiz', question: '', answerType: 'single', feedbackCorrect: '', feedbackIncorrect: '',
    options: [{ text: '', correct: false }, { text: '', correct: false }],
  });

  // One stored option reads as two empty rows; Save stores what the two rows hold.
  await openHotspot(page, 1);
  assert.deepEqual((await optionRows(page)).map((r) => [r.text, r.marked]), [['', false], ['', false]]);
  await fillOption(page, 0, 'first');
  await fillOption(page, 1, 'second');
  await mark(page, 1);
  await save(page);
  assert.deepEqual((await stored(page, 1)).options, [{ text: 'first', correct: false }, { text: 'second', correct: true }]);
  expectNoErrors();
  await context.close();
});

test('options never drop below two, "×" shows only with more than two, and adding writes through to Cancel', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz()] });
  await openHotspot(page, 0);
  assert.deepEqual((await optionRows(page)).map((r) => r.remove), [false, false]);
  await page.evaluate(() => removeQuizOption(0));
  assert.equal((await optionRows(page)).length, 2);
  await fillOption(page, 0, 'typed a');
  await page.click('text=+ Add option');
  assert.deepEqual(await optionRows(page), [
    { mark: 'radio', marked: false, text: 'typed a', remove: true },
    { mark: 'radio', marked: true, text: 'b', remove: true },
    { mark: 'radio', marked: false, text: '', remove: true },
  ]);
  assert.equal(await page.getAttribute('#quizOpt2', 'placeholder'), 'Option 3');
  await fillOption(page, 2, 'c');
  await page.click('.quiz-option-row >> nth=0 >> .quiz-opt-remove');
  assert.deepEqual((await optionRows(page)).map((r) => [r.text, r.marked, r.remove]), [['b', true, false], ['c', false, false]]);
  await page.click('text=+ Add option');
  await cancel(page);
  // Cancel keeps what adding and removing wrote; the dialog's other fields are not taken.
  assert.deepEqual((await stored(page)).options,
    [{ text: 'b', correct: true }, { text: 'c', correct: false }, { text: '', correct: false }]);
  expectNoErrors();
  await context.close();
});

test('a quiz taller than the window scrolls inside its dialog, so every field and Save stay reachable', async () => {
  const many = Array.from({ length: 15 }, (_, i) => ({ text: 'option ' + i, correct: i === 14 }));
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz({ options: many })], viewport: { width: 1000, height: 500 } });
  await openHotspot(page, 0);
  await fillOption(page, 14, 'last edited');
  await page.fill('#modalLabel', 'top edited');
  await save(page);
  const h = await stored(page);
  assert.deepEqual([h.label, h.options.length, h.options[14]], ['top edited', 15, { text: 'last edited', correct: true }]);
  expectNoErrors();
  await context.close();
});

test('switching between radio buttons and check boxes keeps texts and the right marks', async () => {
  const three = [{ text: 'one', correct: false }, { text: 'two', correct: false }, { text: 'three', correct: false }];
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz({ answerType: 'multiple', options: three })] });
  await openHotspot(page, 0);
  assert.deepEqual((await optionRows(page)).map((r) => r.mark), ['checkbox', 'checkbox', 'checkbox']);
  await mark(page, 0);
  await mark(page, 2);
  await fillOption(page, 1, 'two edited');
  await page.selectOption('#modalAnswerType', 'single');
  assert.deepEqual((await optionRows(page)).map((r) => [r.mark, r.text, r.marked]),
    [['radio', 'one', false], ['radio', 'two edited', false], ['radio', 'three', true]]);
  await page.selectOption('#modalAnswerType', 'multiple');
  assert.deepEqual((await optionRows(page)).map((r) => [r.mark, r.marked]), [['checkbox', false], ['checkbox', false], ['checkbox', true]]);
  await page.selectOption('#modalAnswerType', 'single');
  await save(page);
  const h = await stored(page);
  assert.equal(h.answerType, 'single');
  assert.deepEqual(h.options, [{ text: 'one', correct: false }, { text: 'two edited', correct: false }, { text: 'three', correct: true }]);
  expectNoErrors();
  await context.close();
});

test('texts typed into the rows of a quiz stored with fewer than two options survive adding and re-typing', async () => {
  for (const options of [undefined, [], [{ text: 'lone', correct: true }]]) {
    const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz({ options })] });
    await openHotspot(page, 0);
    await fillOption(page, 0, 'first');
    await fillOption(page, 1, 'second');
    await mark(page, 1);
    await page.click('text=+ Add option');
    assert.deepEqual((await optionRows(page)).map((r) => [r.text, r.marked]), [['first', false], ['second', true], ['', false]],
      JSON.stringify(options));
    await context.close();

    const again = await hotspotStep({ s1: [quiz({ options })] });
    await openHotspot(again.page, 0);
    await fillOption(again.page, 0, 'first');
    await fillOption(again.page, 1, 'second');
    await again.page.selectOption('#modalAnswerType', 'multiple');
    assert.deepEqual((await optionRows(again.page)).map((r) => [r.mark, r.text]), [['checkbox', 'first'], ['checkbox', 'second']]);
    await cancel(again.page);
    assert.deepEqual((await stored(again.page)).options, [{ text: 'first', correct: false }, { text: 'second', correct: false }]);
    expectNoErrors();
    again.expectNoErrors();
    await again.context.close();
  }
});

test('a quiz that stays "single" never keeps more than one correct option after Cancel', async () => {
  const three = [{ text: 'one', correct: false }, { text: 'two', correct: false }, { text: 'three', correct: false }];
  // Ticked in "many" mode, written through by an added option, then left as single: by Cancel,
  // or by saving the hotspot as another type.
  for (const leave of ['cancel', 'save as text']) {
    const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz({ options: three })] });
    await openHotspot(page, 0);
    await page.selectOption('#modalAnswerType', 'multiple');
    await mark(page, 0);
    await mark(page, 2);
    await page.click('text=+ Add option');
    assert.deepEqual((await optionRows(page)).map((r) => r.marked), [true, false, true, false]);
    if (leave === 'cancel') {
      await cancel(page);
    } else {
      await page.click('#typeTextBtn');
      await save(page);
    }
    const h = await stored(page);
    assert.equal(h.answerType, 'single', leave);
    assert.deepEqual(h.options.map((o) => o.correct), [false, false, true, false], leave);
    assert.deepEqual(h.options.map((o) => o.text), ['one', 'two', 'three', ''], leave);
    expectNoErrors();
    await context.close();
  }
});

test('Save and Delete act on the hotspot the dialog was opened for, also at index 0', async () => {
  const labels = (page) => page.evaluate(() => hotspots.s1.map((h) => h.label));
  const three = () => ['A', 'B', 'C'].map((label, i) => ({ x: 20 * (i + 1), y: 50, label }));
  const { context, page, expectNoErrors } = await hotspotStep({ s1: three(), s2: [{ x: 9, y: 9, label: 'other' }] });
  await openHotspot(page, 1);
  await page.fill('#modalLabel', 'B saved');
  // Meanwhile the list shifts and the chosen slide changes.
  await page.evaluate(() => { hotspots.s1.shift(); activeHotspotSlide = 's2'; });
  await save(page);
  assert.deepEqual(await labels(page), ['B saved', 'C']);
  assert.deepEqual(await page.evaluate(() => hotspots.s2.map((h) => h.label)), ['other']);

  await page.evaluate((list) => { hotspots.s1 = list; activeHotspotSlide = 's1'; renderHotspotCanvas(); }, three());
  await openHotspot(page, 2);
  await page.evaluate(() => hotspots.s1.shift());
  await remove(page);
  assert.deepEqual(await labels(page), ['B']);

  // The first hotspot is a real position.
  await page.evaluate((list) => { hotspots.s1 = list; renderHotspotCanvas(); }, three());
  await page.click('.hotspot-beacon >> nth=0');
  await page.fill('#modalLabel', 'A saved');
  await save(page);
  assert.deepEqual(await labels(page), ['A saved', 'B', 'C']);
  await openHotspot(page, 0);
  await remove(page);
  assert.deepEqual(await labels(page), ['B', 'C']);
  assert.deepEqual((await page.$$eval('.hl-info strong', (s) => s.map((e) => e.textContent))), ['B', 'C']);

  // A hotspot removed while its dialog is open is neither brought back nor does Delete take another.
  await openHotspot(page, 0);
  await page.evaluate(() => hotspots.s1.splice(0, 1));
  await remove(page);
  assert.deepEqual(await labels(page), ['C']);
  expectNoErrors();
  await context.close();
});

test('while the dialog is open the page behind is inert and Tab stays in the dialog', async () => {
  const { context, page, expectNoErrors } = await hotspotStep({ s1: [quiz()] });
  await page.focus('.hotspot-list-item >> text=Edit');
  await page.keyboard.press('Enter');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'modalLabel');
  const outsideReachable = () => page.evaluate(() => {
    const modal = document.getElementById('hotspotModal');
    return [...document.querySelectorAll('button, input, select, textarea, [tabindex]')]
      .filter((el) => !modal.contains(el) && !el.closest('[inert]')).map((el) => el.outerHTML.slice(0, 60));
  });
  assert.deepEqual(await outsideReachable(), []);
  const inDialog = () => page.evaluate(() => document.getElementById('hotspotModal').contains(document.activeElement));
  const seen = new Set();
  for (let i = 0; i < 25; i++) {
    await page.keyboard.press('Tab');
    assert.ok(await inDialog(), `Tab ${i + 1}`);
    seen.add(await page.evaluate(() => document.activeElement.id || document.activeElement.textContent));
  }
  assert.ok(seen.has('Save') && seen.has('modalLabel'), 'Tab comes round from Save to the label');
  for (let i = 0; i < 5; i++) {
    await page.keyboard.press('Shift+Tab');
    assert.ok(await inDialog(), `Shift+Tab ${i + 1}`);
  }
  // A click on the dialog's empty space leaves focus nowhere; Tab brings it back into the dialog.
  await page.mouse.click(5, 5);
  await page.keyboard.press('Tab');
  assert.ok(await inDialog());
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => document.getElementById('hotspotModal').classList.contains('open')), true);

  await cancel(page);
  assert.equal(await page.evaluate(() => document.querySelectorAll('[inert]').length), 0);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Edit', 'focus returns to the Edit button');
  expectNoErrors();
  await context.close();
});

test('in German the texts without a key stay English and the author\'s texts go in as text', async () => {
  const evil = '"><img src=x onerror="window.injected=1">&amp;';
  const { context, page, expectNoErrors } = await hotspotStep({
    storage: { lessora_lang: 'de' },
    s1: [quiz({ label: evil, question: evil, textContent: evil, videoSrc: evil, videoTitle: evil, feedbackCorrect: evil,
      options: [{ text: evil, correct: true }, { text: 'b', correct: false }] }),
    { x: 1, y: 1, label: '', type: 'quiz', question: '' }],
  });
  assert.deepEqual(await page.$$eval('.hl-summary', (s) => s.map((e) => e.textContent))
    .then((s) => s[1]), `Quiz (${await page.evaluate(() => translations.de.oneCorrect)}) - (no question)`);
  assert.deepEqual(await page.$$eval('.hotspot-list-item >> nth=1 >> button', (bs) => bs.map((b) => b.textContent)), ['Edit', '✕']);
  assert.equal(await page.$eval('.hotspot-list-item >> nth=1 >> strong', (s) => s.textContent), 'Untitled');
  await openHotspot(page, 0);
  const texts = await page.evaluate(() => ({
    heading: document.getElementById('hotspotModalTitle').textContent,
    german: translations.de.editHotspot,
    textButton: document.getElementById('typeTextBtn').textContent,
    textLabel: document.querySelector('label[for="modalTextContent"]').textContent,
    optionsLabel: document.querySelector('#quizOptionsArea > label').textContent,
    add: document.querySelector('.quiz-add-option').textContent,
    optionPlaceholder: document.getElementById('quizOpt0').placeholder,
    kinds: [...document.getElementById('modalVideoType').options].map((o) => o.textContent),
    linkLabel: document.getElementById('modalVideoLabel').textContent,
    placeholders: ['modalLabel', 'modalVideoTitle', 'modalTextContent', 'modalQuestion', 'modalFeedbackCorrect',
      'modalFeedbackIncorrect'].map((id) => document.getElementById(id).placeholder),
  }));
  assert.equal(texts.heading, texts.german);
  assert.notEqual(texts.heading, 'Edit Hotspot');
  assert.deepEqual({ ...texts, heading: 0, german: 0 }, {
    heading: 0, german: 0, textButton: 'Text', textLabel: 'Text Content *', optionsLabel: 'Options (select the correct answer)',
    add: '+ Add option', optionPlaceholder: 'Option 1', kinds: ['YouTube URL', 'Vimeo URL', 'Local MP4 file'], linkLabel: 'YouTube URL',
    placeholders: ['e.g. Watch introduction', 'Video title for the lightbox', 'Enter the text to display when this hotspot is clicked...',
      'Enter the quiz question...', "e.g. That's right!", 'e.g. Not quite. The answer is...'],
  });
  const values = await page.evaluate(() => ['modalLabel', 'modalQuestion', 'modalTextContent', 'modalVideoSrc', 'modalVideoTitle',
    'modalFeedbackCorrect', 'quizOpt0'].map((id) => document.getElementById(id).value));
  assert.deepEqual(values, Array(7).fill(evil));
  assert.equal(await page.$$eval('#hotspotModal img', (imgs) => imgs.length), 0);
  await page.evaluate(() => setLanguage('ja'));
  assert.deepEqual(await page.evaluate(() => [document.getElementById('typeTextBtn').textContent,
    document.querySelector('label[for="modalTextContent"]').textContent]), ['Text', 'Text Content *']);
  await save(page);
  assert.deepEqual((await stored(page)).options, [{ text: evil, correct: true }, { text: 'b', correct: false }]);
  assert.equal(await page.evaluate(() => window.injected), undefined);

  // An MP4 file name goes in as text too.
  await page.evaluate((name) => { hotspots.s1[0] = { x: 1, y: 1, type: 'video', videoType: 'mp4', videoSrc: name }; renderHotspotCanvas(); }, evil);
  await openHotspot(page, 0);
  assert.equal(await page.textContent('#modalVideoFileName'), 'Selected: ' + evil);
  assert.equal(await page.evaluate(() => window.injected), undefined);
  expectNoErrors();
  await context.close();
});
