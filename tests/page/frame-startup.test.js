'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor, libraryFiles } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

// What the author sees of the frame, and whether it still answers.
async function frameWorks(page) {
  await page.click('.step-tab[data-step="3"]');
  await page.click('.theme-switch label');
  const afterSwitch = await page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  await page.click('.lang-btn');
  await page.click('.lang-option >> text=Français');
  return page.evaluate((theme) => ({
    step: currentStep,
    stepShown: document.querySelector('.step-panel.active').id,
    theme,
    lang: document.getElementById('langCode').textContent,
    tab: document.querySelector('.step-tab[data-step="1"] .step-text').textContent,
  }), afterSwitch);
}

const worked = (theme) => ({ step: 3, stepShown: 'step3', theme, lang: 'FR', tab: 'Ajouter des diapositives' });

const libraryFailures = [
  { name: 'every outside request refused', options: { offline: true }, jszip: 'undefined', pdfjs: 'undefined' },
  {
    name: 'PDF.js failing its digest',
    options: { libraries: { ...libraryFiles, 'https://cdn.jsdelivr.net/npm/pdfjs-dist@3.11.174/build/pdf.min.js': 'node_modules/pdfjs-dist/build/pdf.js' } },
    jszip: 'function', pdfjs: 'undefined',
  },
];

for (const { name, options, jszip, pdfjs } of libraryFailures) {
  test(`the editor starts with ${name}`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { ...options, storage: { lessora_theme: 'dark', lessora_lang: 'de' } });
    assert.deepEqual(await page.evaluate(() => [typeof window.JSZip, typeof window.pdfjsLib]), [jszip, pdfjs]);
    assert.deepEqual(await page.evaluate(() => ({
      theme: document.documentElement.getAttribute('data-theme'),
      lang: document.getElementById('langCode').textContent,
      tab: document.querySelector('.step-tab[data-step="1"] .step-text').textContent,
    })), { theme: 'dark', lang: 'DE', tab: 'Folien hinzufügen' });
    assert.deepEqual(await frameWorks(page), worked('light'));
    expectNoErrors();
    await context.close();
  });
}

// Local storage that refuses every use, as with blocked site data.
function blockStorage() {
  Object.defineProperty(window, 'localStorage', {
    configurable: true,
    get() { throw new DOMException('The operation is insecure.', 'SecurityError'); },
  });
}

// Local storage that reads but has no room left.
function fillStorage() {
  Storage.prototype.setItem = function setItem() {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
}

test('blocked local storage: the page starts light and English and every change still shows', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { initScript: blockStorage });
  assert.equal(await page.evaluate(() => { try { localStorage; return 'open'; } catch (e) { return e.name; } }), 'SecurityError');
  assert.deepEqual(await page.evaluate(() => ({
    theme: document.documentElement.getAttribute('data-theme'), lang: currentLang,
    code: document.getElementById('langCode').textContent,
  })), { theme: null, lang: 'en', code: 'EN' });
  assert.deepEqual(await frameWorks(page), worked('dark'));
  expectNoErrors();
  await context.close();
});

test('full local storage: the stored choices are read, new ones show but are not kept', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, {
    storage: { lessora_theme: 'dark', lessora_lang: 'de' }, initScript: fillStorage,
  });
  assert.equal(await page.textContent('#langCode'), 'DE');
  assert.deepEqual(await frameWorks(page), worked('light'));
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('lessora_theme'), localStorage.getItem('lessora_lang')]), ['dark', 'de']);
  expectNoErrors();
  await context.close();
});
