'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

function layout(page) {
  return page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    return {
      tagline: style('.header-tagline').display !== 'none',
      langCode: style('#langCode').display !== 'none',
      logoHeight: style('.header-logo-light').height,
      headerPadding: style('.header').padding,
      stepTexts: [...document.querySelectorAll('.step-text')].filter((el) => getComputedStyle(el).display !== 'none').length,
      stepNumbers: [...document.querySelectorAll('.step-num')].filter((el) => getComputedStyle(el).display !== 'none').length,
      tabPadding: style('.step-tab').padding,
      tabFont: style('.step-tab').fontSize,
      stepsBar: `${style('.steps-nav').paddingLeft} ${style('.steps-nav').overflowX}`,
      mainPadding: style('.main').padding,
    };
  });
}

const wide = {
  tagline: true, langCode: true, logoHeight: '32px', headerPadding: '16px 32px', stepTexts: 5, stepNumbers: 5,
  tabPadding: '14px 24px', tabFont: '14px', stepsBar: '32px visible', mainPadding: '24px 32px',
};
const narrow = {
  tagline: false, langCode: false, logoHeight: '24px', headerPadding: '12px 16px', stepTexts: 5, stepNumbers: 5,
  tabPadding: '10px 12px', tabFont: '12px', stepsBar: '8px auto', mainPadding: '16px',
};

const windows = [
  { width: 1280, expected: wide },
  { width: 769, expected: wide },
  { width: 768, expected: narrow },
  { width: 481, expected: narrow },
  { width: 480, expected: { ...narrow, stepTexts: 0 } },
  { width: 360, expected: { ...narrow, stepTexts: 0 } },
];

for (const { width, expected } of windows) {
  test(`a window ${width} px wide`, async () => {
    const { context, page, expectNoErrors } = await openEditor(browser, { viewport: { width, height: 800 } });
    assert.deepEqual(await layout(page), expected);
    expectNoErrors();
    await context.close();
  });
}

test('the page starts on the dashboard, the editor hidden at step 1', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser, { onDashboard: true });
  assert.deepEqual(await page.evaluate(() => ({
    dashboard: getComputedStyle(document.getElementById('dashboard')).display,
    drawn: document.querySelector('#dashboard h1').textContent,
    stepsBar: getComputedStyle(document.querySelector('.steps-nav')).display,
    main: getComputedStyle(document.querySelector('.main')).display,
    back: getComputedStyle(document.getElementById('backToDashBtn')).display,
    step: currentStep,
    visited: visitedSteps,
  })), { dashboard: 'block', drawn: 'Welcome to Lessora', stepsBar: 'none', main: 'none', back: 'none', step: 1, visited: { 1: true } });
  expectNoErrors();
  await context.close();
});

test('a completed tab shows a check mark in place of its number', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.click('.step-tab[data-step="2"]');
  const circle = (n) => page.evaluate((step) => {
    const num = document.querySelector(`.step-tab[data-step="${step}"] .step-num`);
    return {
      mark: getComputedStyle(num, '::after').content,
      digitShown: getComputedStyle(num.firstElementChild).display !== 'none',
      background: getComputedStyle(num).backgroundColor,
    };
  }, n);
  assert.deepEqual(await circle(1), { mark: '"✓"', digitShown: false, background: 'rgb(46, 196, 182)' });
  assert.deepEqual(await circle(2), { mark: 'none', digitShown: true, background: 'rgb(249, 115, 22)' });
  assert.deepEqual(await circle(3), { mark: 'none', digitShown: true, background: 'rgb(232, 234, 237)' });
  expectNoErrors();
  await context.close();
});

test('a dialog overlay shows only while it has the class open, above everything', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  await page.evaluate(() => document.body.insertAdjacentHTML('beforeend',
    '<div class="modal-overlay" id="fixtureModal"><div class="modal"><h3>Dialog</h3><div class="modal-actions"><button class="btn">OK</button></div></div></div>'));
  const overlay = () => page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('fixtureModal'));
    return { display: style.display, position: style.position, zIndex: style.zIndex };
  });
  assert.equal((await overlay()).display, 'none');
  await page.evaluate(() => document.getElementById('fixtureModal').classList.add('open'));
  assert.deepEqual(await overlay(), { display: 'flex', position: 'fixed', zIndex: '1000' });
  await page.evaluate(() => document.getElementById('fixtureModal').classList.remove('open'));
  assert.equal((await overlay()).display, 'none');
  expectNoErrors();
  await context.close();
});

test('with reduced motion every animation and transition is near instant and runs once', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const timings = () => page.evaluate(() => {
    const panel = getComputedStyle(document.querySelector('.step-panel.active'));
    const button = getComputedStyle(document.querySelector('.btn'));
    return [panel.animationDuration, panel.animationIterationCount, button.transitionDuration.split(', ')[0]];
  });
  assert.deepEqual(await timings(), ['0.35s', '1', '0.15s']);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  assert.deepEqual(await timings(), ['1e-05s', '1', '1e-05s']);
  expectNoErrors();
  await context.close();
});
