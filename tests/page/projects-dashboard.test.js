'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { storedRecord, storedList, storeSettled, localProjects, cardTitles, shownView } = require('../projects');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const minutes = 60 * 1000;
const ago = (ms) => new Date(Date.now() - ms).toISOString();

function dashboard(page) {
  return page.evaluate(() => {
    const dash = document.getElementById('dashboard');
    const text = (selector) => [...dash.querySelectorAll(selector)].map((el) => el.textContent);
    return {
      heading: text('h1'),
      button: text('.dash-new-btn'),
      plus: text('.dash-new-btn .plus-icon'),
      section: text('.dash-section-heading h2'),
      empty: text('.dash-empty p'),
      emptyIcon: dash.querySelectorAll('.dash-empty svg').length,
      cards: [...dash.querySelectorAll('.dash-card')].map((card) => ({
        title: card.querySelector('.dash-card-title').textContent,
        meta: card.querySelector('.dash-card-meta').textContent,
        thumb: card.querySelector('.dash-card-thumb img')?.getAttribute('src') ?? card.querySelector('.thumb-placeholder').textContent,
        deleteTitle: card.querySelector('.dash-delete-btn').title,
      })),
      notice: text('.dash-notice'),
    };
  });
}

test('an empty library shows the welcome, the new-project button and the empty state', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true });
  assert.deepEqual(await dashboard(page), {
    heading: ['Welcome to Lessora'], button: ['+ New Project'], plus: ['+'], section: ['Your Projects'],
    empty: ['No courses yet', 'Click "+ New Project" above to create your first course.'], emptyIcon: 1, cards: [], notice: [],
  });
  expectNoErrors();
  await context.close();
});

test('cards show the records in list order with their titles, thumbnails, slide counts and ages', async () => {
  const jpeg = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==';
  const records = [
    storedRecord({ id: 'proj_3', title: 'Zero', updatedAt: ago(5 * minutes) }),
    storedRecord({ id: 'proj_1', title: 'One', slides: [{ id: 's1', name: 'a.png', dataUrl: 'data:image/png;base64,' }], updatedAt: ago(0), thumbnail: jpeg }),
    storedRecord({ id: 'proj_2', title: '', slides: [{}, {}], updatedAt: ago(3 * 60 * minutes) }),
    storedRecord({ id: 'proj_4', title: 'Never dated', updatedAt: undefined, slides: undefined }),
  ];
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList(records) });
  const shown = await dashboard(page);
  assert.deepEqual(shown.cards, [
    { title: 'Zero', meta: '0 slides · edited 5m', thumb: '\u{1F4C4}', deleteTitle: 'Delete' },
    { title: 'One', meta: '1 slide · edited < 1m', thumb: jpeg, deleteTitle: 'Delete' },
    { title: 'Untitled', meta: '2 slides · edited 3h', thumb: '\u{1F4C4}', deleteTitle: 'Delete' },
    { title: 'Never dated', meta: '0 slides · edited unknown', thumb: '\u{1F4C4}', deleteTitle: 'Delete' },
  ]);
  assert.deepEqual(shown.empty, []);
  assert.equal(await page.getAttribute('.dash-card-thumb img', 'alt'), 'Thumbnail');
  expectNoErrors();
  await context.close();
});

test('ages of saved projects', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true });
  const cases = [
    [59 * 1000, '< 1m'], [59 * minutes, '59m'], [60 * minutes, '1h'], [(23 * 60 + 59) * minutes, '23h'],
    [24 * 60 * minutes, '1d'], [(6 * 24 + 23) * 60 * minutes, '6d'], [-10 * minutes, '< 1m'],
  ];
  for (const [age, expected] of cases) {
    assert.equal(await page.evaluate((ms) => formatRelativeDate(new Date(Date.now() - ms).toISOString()), age), expected, `${age} ms`);
  }
  const week = await page.evaluate(() => {
    const then = new Date(Date.now() - 7 * 24 * 3600 * 1000);
    return [formatRelativeDate(then.toISOString()), then.toLocaleDateString()];
  });
  assert.equal(week[0], week[1]);
  assert.equal(await page.evaluate(() => formatRelativeDate('yesterday-ish')), 'unknown');
  expectNoErrors();
  await context.close();
});

test('switching the language redraws the dashboard in it; the ages stay the same', async () => {
  const records = [storedRecord({ title: 'Kurs', slides: [{}, {}], updatedAt: ago(2 * 24 * 60 * minutes) })];
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList(records) });
  await page.click('.lang-btn');
  await page.click('.lang-option >> text=Deutsch');
  const german = await page.evaluate(() => ['welcome', 'newProject', 'yourProjects', 'slides', 'edited'].map((key) => translations.de[key]));
  const shown = await dashboard(page);
  assert.deepEqual([shown.heading[0], shown.button[0], shown.section[0]], [german[0], `+ ${german[1].replace('+ ', '')}`, german[2]]);
  assert.equal(shown.cards[0].meta, `2 ${german[3]} · ${german[4]} 2d`);
  expectNoErrors();
  await context.close();
});

test('stored identifiers, titles and thumbnails cannot put markup or script into the dashboard', async () => {
  const hostile = [
    storedRecord({
      id: 'x"); window.hacked = "id"; ("', title: '<img src=x onerror="window.hacked=\'title\'">',
      thumbnail: 'data:image/jpeg;base64,AAAA" onerror="window.hacked=\'thumb\'',
    }),
    storedRecord({ id: "');window.hacked='quote';('", title: 'Second', thumbnail: 'javascript:window.hacked="js"' }),
    storedRecord({ id: 7, title: 42, thumbnail: 'data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=' }),
  ];
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: storedList(hostile) });
  const shown = await dashboard(page);
  assert.deepEqual(shown.cards.map((card) => [card.title, card.thumb]), [
    [hostile[0].title, '\u{1F4C4}'], ['Second', '\u{1F4C4}'], ['42', '\u{1F4C4}'],
  ]);
  assert.equal(await page.$$eval('#dashboard img', (els) => els.length), 0);
  for (const [index, record] of hostile.entries()) {
    await page.click(`#dashboard .dash-card:nth-child(${index + 1})`);
    assert.equal(await page.evaluate(() => currentProjectId), record.id);
    assert.equal(await page.inputValue('#bookTitle'), String(record.title));
    await page.evaluate(() => showDashboard());
  }
  await page.click('#dashboard .dash-card:nth-child(2) .dash-delete-btn');
  assert.equal(await page.evaluate(() => pendingDeleteProjectId), hostile[1].id);
  assert.equal(await page.evaluate(() => window.hacked), undefined);
  expectNoErrors();
  await context.close();
});

// A stored entry that holds no project list: told, kept aside before the first save, never lost.
const unreadableEntries = [
  { name: 'text that is not JSON', text: '[{"id":"proj_1","title":"Cut off' },
  { name: 'a JSON object', text: '{"id":"proj_1"}' },
  { name: 'a list of numbers', text: '[1,2,3]' },
  { name: 'null', text: 'null' },
];

for (const { name, text } of unreadableEntries) {
  test(`a "lessora_projects" entry holding ${name} is told, kept aside and not overwritten`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true, storage: { lessora_projects: text } });
    const before = await dashboard(page);
    assert.equal(before.cards.length, 0);
    assert.equal(before.notice.length, 1);
    assert.match(before.notice[0], /could not be read/);
    assert.match(before.notice[0], /a copy is kept before anything new is saved/);
    await page.click('.dash-new-btn');
    await page.fill('#bookTitle', 'After the damage');
    await page.click('.stepper-actions .btn-secondary');
    await storeSettled(page);
    assert.equal(await shownView(page), 'dashboard');
    assert.deepEqual(await cardTitles(page), ['After the damage']);
    const aside = await page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith('lessora_projects_unreadable_')));
    assert.equal(aside.length, 1);
    assert.equal(await page.evaluate((key) => localStorage.getItem(key), aside[0]), text);
    assert.match((await dashboard(page)).notice[0], new RegExp(`kept unchanged in this browser's local storage under the key ${aside[0]}`));
    assert.deepEqual((await localProjects(page)).map((r) => r.title), ['After the damage']);
    expectNoErrors();
    await context.close();
  });
}
