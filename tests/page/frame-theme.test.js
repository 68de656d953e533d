'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor, nextFrames } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

function themeState(page) {
  return page.evaluate(() => {
    const shown = (el) => getComputedStyle(el).display !== 'none';
    return {
      attribute: document.documentElement.getAttribute('data-theme'),
      switchOn: document.getElementById('themeToggle').checked,
      lightLogo: shown(document.querySelector('.header-logo-light')),
      darkLogo: shown(document.querySelector('.header-logo-dark')),
      header: getComputedStyle(document.querySelector('.header')).backgroundColor,
      stored: localStorage.getItem('lessora_theme'),
    };
  });
}

const light = { attribute: null, switchOn: false, lightLogo: true, darkLogo: false, header: 'rgb(255, 255, 255)' };
const dark = { attribute: 'dark', switchOn: true, lightLogo: false, darkLogo: true, header: 'rgb(26, 26, 46)' };

const starts = [
  { stored: undefined, expected: light },
  { stored: 'light', expected: light },
  { stored: 'dark', expected: dark },
  { stored: 'Dark', expected: light },
];

for (const { stored, expected } of starts) {
  test(`a stored theme of ${JSON.stringify(stored)} starts the page ${expected === dark ? 'dark' : 'light'}`, async () => {
    const storage = stored === undefined ? {} : { lessora_theme: stored };
    const { context, page, expectNoErrors } = await openEditor(browser, { storage });
    const { stored: kept, ...state } = await themeState(page);
    assert.deepEqual(state, expected);
    assert.equal(kept, stored === undefined ? null : stored, 'starting never writes the theme');
    expectNoErrors();
    await context.close();
  });
}

test('the switch turns the page dark and light again and remembers the choice', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.click('.theme-switch label');
  assert.deepEqual(await themeState(page), { ...dark, stored: 'dark' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(26, 26, 46)');
  await page.reload();
  assert.deepEqual(await themeState(page), { ...dark, stored: 'dark' });
  await page.click('.theme-switch label');
  assert.deepEqual(await themeState(page), { ...light, attribute: 'light', stored: 'light' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(240, 242, 245)');
  expectNoErrors();
  await context.close();
});

test('the back button is hidden at first and, once shown, visible in both themes', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true });
  await page.emulateMedia({ reducedMotion: 'reduce' }); // the colour change is then over within a frame
  const look = async () => { await nextFrames(page); return page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('backToDashBtn'));
    return { display: style.display, background: style.backgroundColor, color: style.color };
  }); };
  assert.equal((await look()).display, 'none');
  await page.evaluate(() => document.getElementById('backToDashBtn').classList.remove('hidden'));
  assert.deepEqual(await look(), { display: 'flex', background: 'rgba(0, 0, 0, 0.06)', color: 'rgb(85, 85, 85)' });
  await page.click('.theme-switch label');
  assert.deepEqual(await look(), { display: 'flex', background: 'rgba(255, 255, 255, 0.2)', color: 'rgb(255, 255, 255)' });
  expectNoErrors();
  await context.close();
});
