'use strict';
// Moving through a course in the viewer: the buttons, the dots, the counter, the arrow keys and
// full-screen display, on a four-page and a one-page course.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { viewerOn } = require('../course');

const courses = {
  four: { animation: 'none', slides: [[], [], [], []] },
  one: { animation: 'curl', slides: [[]] },
};

const course = viewerOn(courses);

function navState() {
  return {
    cur,
    prev: document.getElementById('prevBtn').disabled,
    next: document.getElementById('nextBtn').disabled,
    info: document.getElementById('pageInfo').textContent,
    dots: [...document.querySelectorAll('#dots > div')].map((d) => `${d.className}:${d.dataset.page}`),
  };
}
const nav = (page) => page.evaluate(navState);
const dots = (count, active) => Array.from({ length: count }, (_, i) => `dot${i === active ? ' active' : ''}:${i}`);

test('buttons, dots and counter follow the page shown; the ends disable their button', async () => {
  const page = await course.viewer.show(course.served.urls.four);
  assert.deepEqual(await nav(page), { cur: 0, prev: true, next: false, info: '1 / 4', dots: dots(4, 0) });
  await page.click('#nextBtn');
  assert.deepEqual(await nav(page), { cur: 1, prev: false, next: false, info: '2 / 4', dots: dots(4, 1) });
  await page.click('#nextBtn');
  await page.click('#nextBtn');
  assert.deepEqual(await nav(page), { cur: 3, prev: false, next: true, info: '4 / 4', dots: dots(4, 3) });
  await page.click('#dots .dot >> nth=1');
  assert.deepEqual(await nav(page), { cur: 1, prev: false, next: false, info: '2 / 4', dots: dots(4, 1) });
  await page.click('#prevBtn');
  assert.deepEqual(await nav(page), { cur: 0, prev: true, next: false, info: '1 / 4', dots: dots(4, 0) });
  course.viewer.expectNoErrors();
});

test('the arrow keys step; no other key moves', async () => {
  const page = await course.viewer.show(course.served.urls.four);
  for (const key of ['ArrowDown', 'ArrowUp', 'PageDown', 'Space', 'Enter', 'Escape', 'End', 'l']) await page.keyboard.press(key);
  assert.equal((await nav(page)).cur, 0);
  await page.keyboard.press('ArrowLeft');
  assert.equal((await nav(page)).cur, 0);
  for (const expected of [1, 2, 3, 3]) {
    await page.keyboard.press('ArrowRight');
    assert.equal((await nav(page)).cur, expected);
  }
  await page.keyboard.press('ArrowLeft');
  assert.deepEqual(await nav(page), { cur: 2, prev: false, next: false, info: '3 / 4', dots: dots(4, 2) });
  course.viewer.expectNoErrors();
});

test('a one-page course: both buttons disabled, one dot, 1 / 1', async () => {
  const page = await course.viewer.show(course.served.urls.one);
  assert.deepEqual(await nav(page), { cur: 0, prev: true, next: true, info: '1 / 1', dots: dots(1, 0) });
  await page.keyboard.press('ArrowRight');
  await page.click('#dots .dot');
  assert.deepEqual(await page.evaluate(() => [cur, animating, !!document.querySelector('.curl-stack')]), [0, false, false]);
  course.viewer.expectNoErrors();
});

test('the full-screen button enters and leaves full screen; a refusing frame changes nothing', async () => {
  const page = await course.viewer.show(course.served.urls.four);
  assert.equal(await page.getAttribute('#fsBtn', 'title'), 'Fullscreen');
  await page.click('#fsBtn');
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
  await page.click('#fsBtn');
  await page.waitForFunction(() => document.fullscreenElement === null);

  // A frame without permission for full-screen display refuses the request, as some LMSs' do.
  await page.setContent(`<iframe src="${course.served.urls.four}" allow="fullscreen 'none'" width="900" height="700"></iframe>`);
  const frame = page.frameLocator('iframe');
  await frame.locator('#pageInfo').filter({ hasText: '1 / 4' }).waitFor();
  await frame.locator('#fsBtn').click();
  await page.waitForTimeout(300);
  const inFrame = await page.frames()[1].evaluate(() => [document.fullscreenElement, document.getElementById('pageInfo').textContent]);
  assert.deepEqual(inFrame, [null, '1 / 4']);
  course.viewer.expectNoErrors();
});
