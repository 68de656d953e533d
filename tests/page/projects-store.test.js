'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const {
  storedRecord, storedList, storeSettled, within, nextDialog, localProjects, shownView, cardTitles, pngDataUrl, standInBridge,
} = require('../projects');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const recordMembers = ['id', 'title', 'subtitle', 'slides', 'hotspots', 'transcripts', 'selectedAnimation',
  'createdAt', 'updatedAt', 'thumbnail', 'hasMp4Warning'];
const isoTime = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

function saveAndExit(page) {
  return page.click('.stepper-actions .btn-secondary');
}

// Two slides with files, hotspots (one list for a slide that no longer exists), transcripts.
async function fillProject(page, { title = '  My Course  ', subtitle = ' Part one ' } = {}) {
  const image = await pngDataUrl(page, 1200, 900);
  await page.evaluate(({ image, title, subtitle }) => {
    slides = [
      { id: 's1', name: 'one.png', file: new File(['x'], 'one.png', { type: 'image/png' }), dataUrl: image },
      { id: 's2', name: 'two.png', file: null, dataUrl: image },
    ];
    hotspots = { s1: [newHotspot(10.5, 20)], s2: [], s9: [newHotspot(1, 2)] };
    transcripts = { s1: 'first page', s2: '' };
    selectedAnimation = 'flip';
    document.getElementById('bookTitle').value = title;
    document.getElementById('bookSubtitle').value = subtitle;
    renderSlideGrid();
    computePages();
  }, { image, title, subtitle });
}

test('a saved project is one compact record with its members in order, copies of the editor and no files', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await fillProject(page);
  const before = Date.now();
  await saveAndExit(page);
  await storeSettled(page);
  const text = await page.evaluate(() => localStorage.getItem('lessora_projects'));
  assert.equal(text, JSON.stringify(JSON.parse(text)), 'compact JSON');
  const [record] = JSON.parse(text);
  assert.deepEqual(Object.keys(record), recordMembers);
  assert.match(record.id, /^proj_\d+$/);
  assert.ok(Number(record.id.slice(5)) >= before - 1000);
  assert.equal(record.id, await page.evaluate(() => currentProjectId));
  assert.deepEqual([record.title, record.subtitle, record.selectedAnimation], ['My Course', 'Part one', 'flip']);
  assert.deepEqual(record.slides.map((s) => Object.keys(s)), [['id', 'name', 'dataUrl'], ['id', 'name', 'dataUrl']]);
  assert.deepEqual(record.hotspots, await page.evaluate(() => hotspots));
  assert.deepEqual(Object.keys(record.hotspots), ['s1', 's2', 's9']);
  assert.deepEqual(record.transcripts, { s1: 'first page', s2: '' });
  assert.match(record.createdAt, isoTime);
  assert.match(record.updatedAt, isoTime);
  assert.ok(record.createdAt >= record.updatedAt);
  assert.match(record.thumbnail, /^data:image\/jpeg;base64,/);
  assert.equal(record.hasMp4Warning, false);
  assert.equal(await shownView(page), 'dashboard');
  // The record holds copies: a change in the editor reaches it only through a save.
  await page.evaluate(() => { hotspots.s1[0].label = 'changed'; transcripts.s1 = 'changed'; });
  assert.equal((await localProjects(page))[0].hotspots.s1[0].label, '');
  expectNoErrors();
  await context.close();
});

test('saving again keeps the record\'s place and creation time and changes its update time', async () => {
  const earlier = new Date(Date.now() - 3600 * 1000).toISOString();
  const list = [
    storedRecord({ id: 'proj_1', title: 'First' }),
    storedRecord({ id: 'proj_2', title: 'Middle', createdAt: earlier, updatedAt: earlier }),
    storedRecord({ id: 'proj_3', title: 'Last' }),
  ];
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList(list) });
  await page.click('.dash-card:nth-child(2)');
  await page.fill('#bookTitle', 'Middle, renamed');
  await saveAndExit(page);
  await storeSettled(page);
  const saved = await localProjects(page);
  assert.deepEqual(saved.map((r) => [r.id, r.title]), [['proj_1', 'First'], ['proj_2', 'Middle, renamed'], ['proj_3', 'Last']]);
  assert.equal(saved[1].createdAt, earlier);
  assert.notEqual(saved[1].updatedAt, earlier);
  assert.deepEqual(await cardTitles(page), ['First', 'Middle, renamed', 'Last']);
  expectNoErrors();
  await context.close();
});

test('what is stored for titles and slides, and a project with neither is not stored', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const cases = [
    { title: '   ', slides: 1, stored: { title: 'Untitled', slides: 1, thumbnail: true } },
    { title: 'Only a title', slides: 0, stored: { title: 'Only a title', slides: 0, thumbnail: false } },
    { title: ' ', slides: 0, stored: null },
  ];
  for (const { title, slides: count, stored } of cases) {
    await page.evaluate(() => { localStorage.removeItem('lessora_projects'); newProject(); });
    const image = await pngDataUrl(page, 40, 30);
    await page.evaluate(({ title, count, image }) => {
      document.getElementById('bookTitle').value = title;
      for (let i = 0; i < count; i++) addSlide(openCourse, `p${i}.png`, null, image, '');
    }, { title, count, image });
    await saveAndExit(page);
    await storeSettled(page);
    const list = await localProjects(page);
    assert.equal(await shownView(page), 'dashboard', JSON.stringify(title));
    if (stored === null) {
      assert.equal(list, null);
      assert.equal(await page.evaluate(() => currentProjectId), null);
    } else {
      assert.deepEqual({ title: list[0].title, slides: list[0].slides.length, thumbnail: list[0].thumbnail !== null }, stored);
    }
  }
  expectNoErrors();
  await context.close();
});

test('the MP4 mark follows hotspots that name a local video file, whatever their type', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const cases = [
    [{ type: 'text', videoType: 'mp4', videoSrc: 'intro.mp4' }, true],
    [{ type: 'video', videoType: 'mp4', videoSrc: '' }, false],
    [{ type: 'video', videoType: 'youtube', videoSrc: 'https://youtu.be/x' }, false],
  ];
  for (const [fields, expected] of cases) {
    assert.equal(await page.evaluate((f) => hasMp4Hotspots({ s1: [], s2: [Object.assign(newHotspot(1, 1), f)] }), fields), expected, JSON.stringify(fields));
  }
  expectNoErrors();
  await context.close();
});

test('thumbnails are 300 px wide JPEGs of the first slide, at least 1 px high', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const sizes = [
    [1200, 900, 300, 225], [1000, 333, 300, 100], [1000, 335, 300, 101], [40, 30, 300, 225],
    [301, 1, 300, 1], [30000, 20, 300, 1],
  ];
  for (const [width, height, thumbWidth, thumbHeight] of sizes) {
    const image = await pngDataUrl(page, width, height);
    const thumb = await page.evaluate((url) => new Promise((resolve) => generateThumbnail(url, (thumbnail) => {
      const img = new Image();
      img.onload = () => resolve({ type: thumbnail.slice(0, 23), width: img.naturalWidth, height: img.naturalHeight });
      img.onerror = () => resolve({ undecodable: thumbnail });
      img.src = thumbnail;
    })), image);
    assert.deepEqual(thumb, { type: 'data:image/jpeg;base64,', width: thumbWidth, height: thumbHeight }, `${width} × ${height}`);
  }
  for (const url of [null, '', 'data:image/png;base64,AAAA']) {
    assert.equal(await page.evaluate((u) => new Promise((resolve) => generateThumbnail(u, resolve)), url), null, String(url));
  }
  expectNoErrors();
  await context.close();
});

// Local storage that refuses to hold the project list, as when it is full.
function refuseProjects(name) {
  return `(() => {
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'lessora_projects') throw new DOMException('refused', ${JSON.stringify(name)});
      return setItem.call(this, key, value);
    };
  })();`;
}

test('with local storage full, Save & Exit keeps the author in the editor, shows one banner, and the entry keeps its value', async () => {
  const kept = [storedRecord({ title: 'Earlier' })];
  const { context, page, expectNoErrors } = await openEditor(browser, {
    storage: storedList(kept), initScript: refuseProjects('QuotaExceededError'),
  });
  await fillProject(page, { title: 'Too big' });
  const banners = () => page.$$eval('#storageWarning', (els) => els.map((el) => ({
    first: el === document.body.firstElementChild, text: el.firstChild.textContent, close: el.querySelector('button').textContent,
    position: getComputedStyle(el).position, background: getComputedStyle(el).backgroundColor,
  })));
  await saveAndExit(page);
  await storeSettled(page);
  await saveAndExit(page);
  await storeSettled(page);
  assert.deepEqual(await banners(), [{
    first: true, text: 'Storage full — your project is too large to save locally. Export your ZIP to keep a backup.',
    close: '×', position: 'fixed', background: 'rgb(221, 51, 51)',
  }]);
  assert.equal(await shownView(page), 'editor');
  assert.deepEqual(await page.evaluate(() => [document.getElementById('bookTitle').value, slides.length, document.querySelectorAll('#slideGrid .slide-card').length]), ['Too big', 2, 2]);
  assert.deepEqual(await localProjects(page), kept);
  await page.click('#storageWarning button');
  assert.deepEqual(await banners(), []);
  await saveAndExit(page);
  await storeSettled(page);
  assert.equal((await banners()).length, 1);
  expectNoErrors();
  await context.close();
});

test('any other refusal of local storage is told and keeps the author in the editor', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { initScript: refuseProjects('SecurityError') });
  await fillProject(page);
  const told = new Promise((resolve) => page.once('dialog', async (dialog) => { resolve(dialog.message()); await dialog.accept(); }));
  await saveAndExit(page);
  assert.equal(await told, 'Your projects could not be saved in this browser: refused');
  await storeSettled(page);
  assert.equal(await shownView(page), 'editor');
  assert.equal(await page.$('#storageWarning'), null);
  expectNoErrors();
  await context.close();
});

test('a first slide whose picture the browser refuses to encode is saved with the placeholder, and later saves work', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    const png = Buffer.from((await pngDataUrl(page, 120, 90)).split(',')[1], 'base64');
    // A picture of another origin, sent without CORS, taints the canvas it is drawn on.
    await page.route('https://pictures.test/**', (route) => route.fulfill({ contentType: 'image/png', body: png }));
    await page.evaluate(() => {
      slides = [{ id: 's1', name: 'elsewhere.png', file: null, dataUrl: 'https://pictures.test/slide.png' }];
      document.getElementById('bookTitle').value = 'Tainted';
    });
    await saveAndExit(page);
    await within(10000, 'the save of the tainted slide', storeSettled(page));
    assert.equal(await shownView(page), 'dashboard');
    assert.deepEqual((await localProjects(page)).map((r) => [r.title, r.thumbnail]), [['Tainted', null]]);
    assert.equal(await page.locator('.dash-card .thumb-placeholder').count(), 1);

    await page.click('.dash-new-btn');
    await fillProject(page, { title: 'Next' });
    await saveAndExit(page);
    await within(10000, 'the save after it', storeSettled(page));
    assert.deepEqual(await cardTitles(page), ['Tainted', 'Next']);
    assert.match((await localProjects(page))[1].thumbnail, /^data:image\/jpeg;base64,/);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('projects too large together to become one text are told in plain words, change nothing, and a smaller save is stored', async () => {
  const tooLarge = 'Your project could not be saved: all your projects together are too large to be stored as one text. ' +
    'It stays open in the editor. Delete projects you no longer need, or remove slides from this one, and save again; ' +
    'an exported ZIP keeps a copy of the course.';
  const places = [
    { where: 'local storage', initScript: undefined, stored: localProjects },
    {
      where: 'the projects file', initScript: standInBridge(),
      stored: async (page) => JSON.parse((await page.evaluate(() => __bridge.files['Lessora/projects.json'])) || 'null'),
    },
  ];
  for (const { where, initScript, stored } of places) {
    const { context, page, expectNoErrors } = await openEditor(browser, { initScript });
    try {
      await fillProject(page, { title: 'Huge' });
      // Five more slides share one picture of 128 Mi characters: together more than the longest
      // text the browser can make.
      await page.evaluate(() => {
        const picture = 'data:image/png;base64,' + 'A'.repeat(2 ** 27);
        for (let n = 3; n <= 7; n++) slides.push({ id: `s${n}`, name: 'huge.png', file: null, dataUrl: picture });
      });
      const told = nextDialog(page, 'that the projects are too large', 120000);
      // Called, not clicked: making the text keeps the page busy for seconds, and a click waits
      // for the page to take it.
      await page.evaluate(() => { saveAndExit(); });
      assert.equal(await told, tooLarge, where);
      await within(10000, `the failed save in ${where}`, storeSettled(page));
      assert.equal(await shownView(page), 'editor', where);
      assert.deepEqual(await page.evaluate(() => [document.getElementById('bookTitle').value, slides.length]), ['Huge', 7], where);
      assert.equal(await stored(page), null, where);

      await page.evaluate(() => { slides.splice(2); });
      await saveAndExit(page);
      await within(10000, `the smaller save in ${where}`, storeSettled(page));
      assert.equal(await shownView(page), 'dashboard', where);
      assert.deepEqual((await stored(page)).map((r) => [r.title, r.slides.length]), [['Huge', 2]], where);
      assert.deepEqual(await cardTitles(page), ['Huge'], where);
      expectNoErrors();
    } finally {
      await context.close();
    }
  }
});
