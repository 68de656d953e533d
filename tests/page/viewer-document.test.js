'use strict';
// The generated index.html as a document: its form, its embedded data, and author texts that
// carry markup, a closing script tag or replacement patterns.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { hotspot, viewerOn, viewerConstants: constants } = require('../course');

// Markup that would run if it ever reached the document as markup, a closing script tag, a
// comment opener and the patterns that String.replace would expand.
const probe = '</script><img src=x id=probe onerror="window.hacked=1"><!-- & "q" \'s $& $` $\' {{script}}';

// As a package file name (a slide's, an MP4's) the probe holds no "/", which could climb out of its
// folder, nor any of the characters < > " that Windows refuses in a file name.
const probeFileName = '__script__img src=x id=probe onerror=_window.hacked=1___!-- & _q_ \'s $& $` $\' {{script}}';

const probeHotspots = [
  hotspot({ type: 'video', videoType: 'youtube', label: probe, videoTitle: probe, videoSrc: probe }),
  hotspot({ type: 'video', videoType: 'mp4', label: probe, videoSrc: probe }),
  hotspot({ type: 'text', label: probe, textContent: probe }),
  hotspot({
    type: 'quiz', label: probe, question: probe, feedbackCorrect: probe, feedbackIncorrect: probe,
    options: [{ text: probe, correct: true }, { text: probe, correct: false }],
  }),
  hotspot({
    type: 'quiz', answerType: 'multiple', label: probe, question: probe, feedbackCorrect: probe, feedbackIncorrect: probe,
    options: [{ text: probe, correct: true }, { text: probe, correct: false }],
  }),
];

// The hotspots as the course carries them: the MP4's source is the package's file name.
const packedHotspots = probeHotspots.map((h) => (h.videoType === 'mp4' ? { ...h, videoSrc: probeFileName } : h));

// Older or hand-edited data: members missing, of the wrong kind, or whole records missing.
const sparseManifest = {
  title: 'Sparse', pages: [
    { type: 'cover', slides: [{ index: 0, hotspots: [
      {}, { type: 'quiz' }, { type: 'text', x: '12.5', y: 40 }, null,
      { type: 'quiz', label: 7, options: [{}, null, { text: 'Yes', correct: true }] },
      { x: '0;background:red', y: 30, type: 'video', videoType: 'mp4' },
    ] }] },
    { type: 'back', slides: [{ index: 1 }] },
  ],
};

const courses = {
  plain: { title: 'Plain', slides: [[hotspot({ label: 'a' })], []], animation: 'fade' },
  noSubtitle: { title: 'Only <title>', subtitle: '', slides: [[]] },
  carriageReturns: { title: 'Typed\r\nacross\rlines', subtitle: 'a\rb', slides: [[]] },
  probes: {
    title: probe, subtitle: probe, animation: 'slide',
    slides: [{ hotspots: probeHotspots, transcript: probe, filename: probe }, []],
    scorm: { enabled: false, completion: 'lastpage', assessment: false, passPercent: 80 },
    xapi: { enabled: true, endpoint: `/lrs/${probe}`, auth: probe },
  },
  sparse: { manifest: sparseManifest, animation: 'none' },
};

const course = viewerOn(courses);

test('the document: one self-contained text with LF line ends and nothing after </html>', () => {
  for (const [name, html] of Object.entries(course.served.html)) {
    assert.ok(html.startsWith('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="UTF-8">\n'), name);
    assert.ok(html.includes('<meta name="viewport" content="width=device-width, initial-scale=1.0">'), name);
    assert.ok(html.endsWith('</body>\n</html>'), name);
    assert.equal(html.includes('\r'), false, name);
    // Exactly one script element (the "</script>" of every author's text is escaped) and no
    // outside style sheet or script.
    assert.equal(html.split('</script>').length, 2, name);
    assert.equal(/<link\b|<script\s+src/i.test(html), false, name);
  }
});

test('the data is JSON with every "<" escaped, defaults for absent options', () => {
  const data = constants(course.served.html.probes);
  assert.deepEqual(Object.keys(data), ['pages', 'images', 'anim', 'scorm', 'xapi']);
  for (const { json } of Object.values(data)) assert.equal(json.includes('<'), false);
  assert.deepEqual(data.pages.value, [
    { type: 'cover', slides: [{ index: 0, filename: probeFileName, hotspots: packedHotspots, transcript: probe }] },
    { type: 'back', slides: [{ index: 1, filename: 'slide2.png', hotspots: [], transcript: '' }] },
  ]);
  assert.deepEqual(Object.keys(data.images.value), ['0', '1']);
  assert.ok(data.images.value['0'].startsWith('data:image/png;base64,'));
  assert.equal(data.anim.value, 'slide');
  assert.deepEqual(data.xapi.value, courses.probes.xapi);
  const plain = constants(course.served.html.plain);
  assert.deepEqual([plain.scorm.value, plain.xapi.value], [{ enabled: false }, { enabled: false }]);
});

test('the markup carries no event-handler attribute, also once the viewer has drawn and opened things', async () => {
  for (const name of Object.keys(courses)) {
    const markup = course.served.html[name].replace(/<script>[\s\S]*<\/script>/, '').replace(/<style>[\s\S]*<\/style>/, '');
    assert.equal(/<[^>]*\son\w+\s*=/i.test(markup), false, name);
  }
  const page = await course.viewer.show(course.served.urls.probes);
  const handlerAttributes = () => [...document.querySelectorAll('*')]
    .flatMap((el) => [...el.attributes].map((a) => a.name)).filter((n) => n.startsWith('on'));
  assert.deepEqual(await page.evaluate(handlerAttributes), []);
  for (let i = 0; i < probeHotspots.length; i++) {
    await page.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), i);
    assert.deepEqual(await page.evaluate(handlerAttributes), []);
    await page.click('#lbClose');
  }
  course.viewer.expectNoErrors();
});

test('title and subtitle show literally in the heading and the browser title', async () => {
  const page = await course.viewer.show(course.served.urls.probes);
  assert.equal(await page.title(), probe);
  assert.equal(await page.textContent('.book-title'), `${probe} — ${probe}`);
  await course.viewer.show(course.served.urls.noSubtitle);
  assert.equal(await page.title(), 'Only <title>');
  assert.equal(await page.textContent('.book-title'), 'Only <title>');
});

test('every text a hotspot carries reaches the learner as text', async () => {
  const page = await course.viewer.show(course.served.urls.probes);
  assert.equal(await page.textContent('#pageInfo'), '1 / 2');
  const labels = await page.$$eval('#pc .b-label', (els) => els.map((el) => el.textContent));
  assert.deepEqual(labels, probeHotspots.map(() => probe));
  const records = await page.$$eval('#pc .beacon', (els) => els.map((el) => JSON.parse(el.getAttribute('data-hotspot'))));
  assert.deepEqual(records, packedHotspots);

  const opened = async (i) => {
    await page.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), i);
    return page.evaluate(() => ({
      title: document.getElementById('lbTitle').textContent,
      texts: [...document.querySelectorAll('#lbContent .lb-text, #lbContent .quiz-question, #lbContent .quiz-opt-btn')]
        .map((el) => el.textContent),
      frame: document.querySelector('#lbContent iframe')?.getAttribute('src'),
      video: document.querySelector('#lbContent source')?.getAttribute('src'),
      elements: document.getElementById('lbContent').querySelectorAll('*').length,
    }));
  };
  assert.deepEqual(await opened(0), { title: probe, texts: [], frame: 'about:blank', video: undefined, elements: 1 });
  await page.click('#lbClose');
  assert.deepEqual(await opened(1), {
    title: probe, texts: [], frame: undefined, video: `videos/${encodeURIComponent(probeFileName)}`, elements: 2,
  });
  await page.click('#lbClose');
  assert.deepEqual(await opened(2), { title: probe, texts: [probe], frame: undefined, video: undefined, elements: 1 });
  await page.click('#lbClose');
  for (const [index, pick] of [[3, '.quiz-opt-btn >> nth=0'], [3, '.quiz-opt-btn >> nth=1'], [4, '.quiz-check-btn']]) {
    const shown = await opened(index);
    assert.deepEqual([shown.title, shown.texts], ['', [probe, probe, probe]]);
    await page.click(`#lbContent ${pick}`);
    assert.equal(await page.textContent('#quizFeedback'), probe);
    await page.click('#quizContinue');
  }
  assert.equal(await page.evaluate(() => [document.getElementById('probe'), window.hacked]).then(JSON.stringify), '[null,null]');
  course.viewer.expectNoErrors();
});

test('hotspots lacking members still draw, with a new hotspot\'s values', async () => {
  const page = await course.viewer.show(course.served.urls.sparse);
  const beacons = await page.$$eval('#pc .beacon', (els) => els.map((el) => [el.className, el.textContent, el.style.left, el.style.top]));
  assert.deepEqual(beacons, [
    ['beacon', 'Video', '0%', '0%'],
    ['beacon quiz-beacon', 'Quiz', '0%', '0%'],
    ['beacon text-beacon', 'Text', '12.5%', '40%'],
    ['beacon', 'Video', '0%', '0%'],
    ['beacon quiz-beacon', '7', '0%', '0%'],
    ['beacon', 'Video', '0%', '30%'],
  ]);
  const open = async (i) => {
    await page.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), i);
    const shown = await page.evaluate(() => ({
      title: document.getElementById('lbTitle').textContent,
      html: document.getElementById('lbContent').innerHTML,
    }));
    await page.click('#lbClose');
    return shown;
  };
  assert.deepEqual(await open(0), { title: '', html: '<iframe src="about:blank" allow="autoplay; fullscreen" allowfullscreen=""></iframe>' });
  assert.match((await open(1)).html, /^<div class="quiz-question">Question<\/div><div class="quiz-options" data-quiz-type="single"><\/div>/);
  assert.deepEqual(await open(2), { title: 'Info', html: '<div class="lb-text"></div>' });
  await page.evaluate(() => document.querySelectorAll('#pc .beacon')[4].click());
  assert.deepEqual(await page.$$eval('#lbContent .quiz-opt-btn', (els) => els.map((el) => [el.textContent, el.dataset.quizCorrect])),
    [['', '0'], ['', '0'], ['Yes', '1']]);
  await page.click('#lbContent .quiz-opt-btn >> nth=2');
  assert.equal(await page.textContent('#quizFeedback'), 'Correct!');
  await page.click('#quizContinue');
  assert.equal((await open(5)).html, '<video controls="" autoplay=""><source type="video/mp4" src="videos/"></video>');
  await page.click('#nextBtn');
  assert.equal(await page.textContent('#pageInfo'), '2 / 2');
  assert.equal(await page.locator('#pc .beacon').count(), 0);
  course.viewer.expectNoErrors();
});
