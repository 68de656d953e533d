'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const languages = [
  { code: 'en', entry: 'English', button: 'EN' },
  { code: 'fr', entry: 'Français', button: 'FR' },
  { code: 'de', entry: 'Deutsch', button: 'DE' },
  { code: 'es', entry: 'Español', button: 'ES' },
  { code: 'pt-BR', entry: 'Português (BR)', button: 'PT' },
  { code: 'nl', entry: 'Nederlands', button: 'NL' },
  { code: 'ja', entry: '日本語', button: 'JA' },
  { code: 'zh-CN', entry: '中文', button: 'ZH' },
];

// Every keyed text and placeholder of the page, with what the current language's table says it should read.
function keyedTexts(page) {
  return page.evaluate(() => ({
    texts: [...document.querySelectorAll('[data-i18n]')].map((el) => [el.getAttribute('data-i18n'), el.textContent]),
    placeholders: [...document.querySelectorAll('[data-i18n-placeholder]')]
      .map((el) => [el.getAttribute('data-i18n-placeholder'), el.placeholder]),
  }));
}

function expectedTexts(page, code) {
  return page.evaluate((lang) => {
    const table = translations[lang] || {};
    const text = (key) => table[key] || translations.en[key];
    return {
      texts: [...document.querySelectorAll('[data-i18n]')].map((el) => {
        const key = el.getAttribute('data-i18n');
        return [key, text(key) || el.getAttribute('data-markup-text')];
      }),
      placeholders: [...document.querySelectorAll('[data-i18n-placeholder]')]
        .map((el) => [el.getAttribute('data-i18n-placeholder'), text(el.getAttribute('data-i18n-placeholder'))]),
    };
  }, code);
}

// Remembers each keyed element's markup text, for the keys that no table holds.
function markMarkupTexts(page) {
  return page.evaluate(() => document.querySelectorAll('[data-i18n]')
    .forEach((el) => el.setAttribute('data-markup-text', el.textContent)));
}

test('the tables hold exactly the English keys, with real texts in every language', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const tables = await page.evaluate(() => translations);
  assert.deepEqual(Object.keys(tables), languages.map((l) => l.code));
  const english = tables.en;
  assert.equal(Object.keys(english).length, 89);
  for (const [code, table] of Object.entries(tables)) {
    assert.deepEqual(Object.keys(table).sort(), Object.keys(english).sort(), code);
    for (const [key, text] of Object.entries(table)) {
      assert.equal(typeof text, 'string', `${code}.${key}`);
      assert.notEqual(text.trim(), '', `${code}.${key}`);
      assert.doesNotMatch(text, /<[a-z/!]/i, `${code}.${key} holds markup`);
    }
    if (code === 'en') continue;
    const copied = Object.keys(english).filter((key) => table[key] === english[key]);
    assert.ok(copied.length <= 5, `${code} repeats the English text of ${copied.join(', ')}`);
  }
  expectNoErrors();
  await context.close();
});

test('the telling rows read as given in every language', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const tables = await page.evaluate(() => translations);
  assert.deepEqual(Object.fromEntries(languages.map(({ code }) => [code, tables[code].welcome])), {
    en: 'Welcome to Lessora', fr: 'Bienvenue sur Lessora', de: 'Willkommen bei Lessora', es: 'Bienvenido a Lessora',
    'pt-BR': 'Bem-vindo ao Lessora', nl: 'Welkom bij Lessora', ja: 'Lessoraへようこそ', 'zh-CN': '欢迎使用 Lessora',
  });
  assert.deepEqual(Object.fromEntries(languages.map(({ code }) => [code, tables[code].previous])), {
    en: '← Previous', fr: '← Précédent', de: '← Zurück', es: '← Anterior',
    'pt-BR': '← Anterior', nl: '← Vorige', ja: '← 戻る', 'zh-CN': '← 上一步',
  });
  assert.equal(tables.ja.of, '/');
  assert.equal(tables['zh-CN'].convertingPage, '正在转换第');
  assert.equal(tables['zh-CN'].of, '页，共');
  assert.equal(tables.fr.noProjectsDesc, 'Cliquez sur "+ Nouveau projet" ci-dessus pour créer votre premier cours.');
  for (const { code } of languages) {
    assert.ok(tables[code].noProjectsDesc.includes(`"${tables[code].newProject}"`), `${code} quotes its own newProject`);
  }
  expectNoErrors();
  await context.close();
});

test('t falls back to English, then to the key', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { storage: { lessora_lang: 'fr' } });
  const cases = [
    { name: 'the current language', lang: 'fr', key: 'save', expected: 'Enregistrer' },
    { name: 'a text missing in the language', lang: 'fr', key: 'save', drop: 'fr', expected: 'Save' },
    { name: 'an empty text in the language', lang: 'fr', key: 'save', empty: 'fr', expected: 'Save' },
    { name: 'empty in English too', lang: 'fr', key: 'save', empty: 'both', expected: 'save' },
    { name: 'a key no table holds', lang: 'fr', key: 'hotspotText', expected: 'hotspotText' },
    { name: 'a language without a table', lang: 'it', key: 'save', expected: 'Save' },
    { name: 'no tables at all', lang: 'fr', key: 'save', noTables: true, expected: 'save' },
  ];
  for (const c of cases) {
    const result = await page.evaluate((c) => {
      const saved = JSON.parse(JSON.stringify(translations));
      currentLang = c.lang;
      if (c.drop) delete translations[c.drop][c.key];
      if (c.empty) translations.fr[c.key] = '';
      if (c.empty === 'both') translations.en[c.key] = '';
      if (c.noTables) translations = undefined;
      const text = t(c.key);
      translations = saved;
      return text;
    }, c);
    assert.equal(result, c.expected, c.name);
  }
  expectNoErrors();
  await context.close();
});

test('every keyed element holds only its text, so a translation can replace it whole', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const wrapping = await page.evaluate(() => [...document.querySelectorAll('[data-i18n]')]
    .filter((el) => el.children.length > 0).map((el) => el.outerHTML.slice(0, 80)));
  assert.deepEqual(wrapping, []);
  expectNoErrors();
  await context.close();
});

test('the menu opens and closes: button, second click, outside click, entry', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const isOpen = () => page.evaluate(() => document.getElementById('langDropdown').classList.contains('open'));
  const entriesVisible = () => page.locator('.lang-option').first().isVisible();
  assert.equal(await isOpen(), false);
  assert.equal(await entriesVisible(), false);
  await page.click('.lang-btn');
  assert.equal(await isOpen(), true);
  assert.equal(await entriesVisible(), true);
  await page.click('.lang-btn');
  assert.equal(await isOpen(), false, 'a second click on the button closes it');
  await page.click('.lang-btn');
  await page.click('.steps-nav .step-tab[data-step="1"]');
  assert.equal(await isOpen(), false, 'a click outside closes it');
  await page.click('.lang-btn');
  await page.click('#langCode');
  assert.equal(await isOpen(), false, 'a click on the code inside the button toggles it');
  await page.click('.lang-btn');
  await page.click('.lang-option >> text=Deutsch');
  assert.equal(await isOpen(), false, 'choosing an entry closes it');
  assert.equal(await page.textContent('#langCode'), 'DE');
  assert.deepEqual(await page.$$eval('.lang-option', (els) => els.map((el) => el.textContent)), languages.map((l) => l.entry));
  expectNoErrors();
  await context.close();
});

for (const { code, entry, button } of languages) {
  test(`choosing ${entry} shows ${button}, rewrites every keyed text and is kept for the next start`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { storage: { lessora_lang: code === 'en' ? 'ja' : 'en' } });
    await markMarkupTexts(page);
    await page.click('.lang-btn');
    await page.click(`.lang-option >> text=${entry}`);
    assert.equal(await page.textContent('#langCode'), button);
    assert.deepEqual(await keyedTexts(page), await expectedTexts(page, code));
    assert.equal(await page.evaluate(() => [currentLang, localStorage.getItem('lessora_lang')].join()), `${code},${code}`);
    assert.equal(await page.getAttribute('html', 'lang'), 'en');
    assert.equal(await page.title(), 'Lessora');
    await page.reload();
    await markMarkupTexts(page);
    assert.equal(await page.textContent('#langCode'), button);
    // With English the markup's own texts stand, among them the hotspot list's first hint.
    const hint = ([key]) => code !== 'en' || key !== 'selectSlide';
    const restored = await keyedTexts(page);
    const expected = await expectedTexts(page, code);
    assert.deepEqual(restored.texts.filter(hint), expected.texts.filter(hint));
    assert.deepEqual(restored.placeholders, expected.placeholders);
    expectNoErrors();
    await context.close();
  });
}

test('a stored German starts the page in German; Japanese and back gives the English texts again', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { storage: { lessora_lang: 'de' } });
  assert.equal(await page.textContent('#langCode'), 'DE');
  assert.equal(await page.textContent('.step-tab[data-step="1"] .step-text'), 'Folien hinzufügen');
  assert.equal(await page.textContent('#step2 .step-nav .btn-secondary'), '← Zurück');
  assert.equal(await page.textContent('#step1 .step-nav .btn-primary'), 'Weiter: Folienreihenfolge →');
  await page.evaluate(() => { setLanguage('ja'); setLanguage('en'); });
  assert.equal(await page.textContent('#langCode'), 'EN');
  assert.equal(await page.textContent('.step-tab[data-step="1"] .step-text'), 'Add Slides');
  assert.equal(await page.textContent('.header-tagline'), 'Turn any PDF or image into an interactive SCORM course');
  assert.equal(await page.textContent('#step1 .step-nav .btn-primary'), 'Next: Slide Order →');
  expectNoErrors();
  await context.close();
});

test('a stored code without a table shows it on the button and the English texts', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { storage: { lessora_lang: 'it' } });
  await page.evaluate(() => document.querySelectorAll('[data-i18n]').forEach((el) => { el.textContent = 'x'; }));
  await page.evaluate(() => applyTranslations());
  await markMarkupTexts(page);
  assert.equal(await page.textContent('#langCode'), 'IT');
  assert.deepEqual(await keyedTexts(page), await expectedTexts(page, 'en'));
  assert.equal(await page.evaluate(() => t('step1')), 'Add Slides');
  expectNoErrors();
  await context.close();
});

test('a change of language keeps every control and the keys no table holds', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.evaluate(() => {
    // The hotspot dialog's "Text" type and text label carry keys that no table holds.
    document.body.insertAdjacentHTML('beforeend',
      '<div id="fixture"><button data-i18n="text">Text</button><label data-i18n="hotspotText">Text Content *</label></div>');
  });
  const controls = () => page.evaluate(() => [...document.querySelectorAll('input, select, textarea, button, img, svg, option, a')]
    .map((el) => `${el.tagName}#${el.id}.${el.className.baseVal ?? el.className}`));
  const before = await controls();
  for (const { code } of [...languages.slice(1), languages[0]]) {
    await page.evaluate((c) => setLanguage(c), code);
    assert.deepEqual(await controls(), before, code);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#fixture [data-i18n]')].map((el) => el.textContent)),
      ['Text', 'Text Content *'], code);
  }
  expectNoErrors();
  await context.close();
});
