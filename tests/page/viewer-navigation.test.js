'use strict';
// Moving through a course in the viewer: the buttons, the dots, the counter, the arrow keys and
// full-screen display, on a four-page and a one-page course, and the bar of long courses.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { viewerOn } = require('../course');
const { nextFrames } = require('../harness');
const { controlsLayout, laidOut, activeDotShown, activeDotOffset, clickWhereItLies, clickLastDot } = require('../nav-controls');

const courses = {
  four: { animation: 'none', slides: [[], [], [], []] },
  one: { animation: 'curl', slides: [[]] },
  five: { animation: 'none', slides: Array.from({ length: 5 }, () => []) },
  long55: { animation: 'none', slides: Array.from({ length: 55 }, () => []) },
  long150: { animation: 'none', slides: Array.from({ length: 150 }, () => []) },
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

const controls = ['prevBtn', 'nextBtn', 'pageInfo', 'fsBtn'];

test('in long courses the buttons and the counter stay in the window and the dots scroll to the current one', async (t) => {
  const cases = [
    { name: 'long55', count: 55, viewport: { width: 1000, height: 700 } },
    { name: 'long150', count: 150, viewport: { width: 1000, height: 700 } },
    { name: 'long55', count: 55, viewport: { width: 375, height: 667 } },
    { name: 'long150', count: 150, viewport: { width: 375, height: 667 } },
    { name: 'long150', count: 150, viewport: { width: 320, height: 568 } },
  ];
  for (const { name, count, viewport } of cases) {
    await t.test(`${count} pages at ${viewport.width} × ${viewport.height}`, async () => {
      const page = course.viewer.page;
      await page.setViewportSize(viewport);
      await course.viewer.show(course.served.urls[name]);
      assert.deepEqual(await controlsLayout(page, controls), laidOut(controls));
      await clickWhereItLies(page, '#nextBtn');
      await clickWhereItLies(page, '#nextBtn');
      await clickWhereItLies(page, '#prevBtn');
      assert.equal((await nav(page)).cur, 1);

      // Stepping on past the dots the row can show at once.
      for (let n = 2; n <= 60 && n < count; n++) await page.keyboard.press('ArrowRight');
      assert.equal((await nav(page)).cur, Math.min(60, count - 1));
      assert.equal(await activeDotShown(page, 'dots'), true, 'the current dot after the arrow keys');

      await clickLastDot(page, 'dots');
      assert.deepEqual(await nav(page), { cur: count - 1, prev: false, next: true, info: `${count} / ${count}`, dots: dots(count, count - 1) });
      assert.equal(await activeDotShown(page, 'dots'), true, 'the last dot after the jump to it');
      assert.deepEqual(await controlsLayout(page, controls), laidOut(controls));

      // The learner scrolls the dots back to the start; the next step brings the current one back.
      await page.evaluate(() => { document.getElementById('dots').scrollLeft = 0; });
      await clickWhereItLies(page, '#prevBtn');
      assert.equal((await nav(page)).cur, count - 2);
      assert.equal(await activeDotShown(page, 'dots'), true, 'the current dot after a step back');
      course.viewer.expectNoErrors();
    });
  }
});

test('after a click on a dot the arrow keys step and leave the current dot in the middle of its row', async () => {
  const page = course.viewer.page;
  await page.setViewportSize({ width: 320, height: 568 });
  await course.viewer.show(course.served.urls.long150);
  await clickWhereItLies(page, '#dots > :nth-child(3)');
  // On to page 10, whose wider counter leaves the dots less room.
  for (let n = 0; n < 7; n++) await page.keyboard.press('ArrowRight');
  assert.equal((await nav(page)).cur, 9);
  const offset = await activeDotOffset(page, 'dots');
  assert.ok(Math.abs(offset) < 1, `the current dot lies ${offset} px from the row's middle`);
  course.viewer.expectNoErrors();
});

test('the current dot stays in view when the window narrows', async () => {
  const page = course.viewer.page;
  await page.setViewportSize({ width: 1000, height: 700 });
  await course.viewer.show(course.served.urls.long150);
  await page.evaluate(() => goTo(75));
  await page.setViewportSize({ width: 375, height: 667 });
  // The browser tells the page of the new size at its next frame.
  await nextFrames(page);
  assert.equal(await activeDotShown(page, 'dots'), true);
  assert.deepEqual(await controlsLayout(page, controls), laidOut(controls));
  course.viewer.expectNoErrors();
});

test('a bar whose dots fit stays as it was: centred, hugging its content, nothing to scroll', async () => {
  const page = course.viewer.page;
  await page.setViewportSize({ width: 1000, height: 700 });
  await course.viewer.show(course.served.urls.five);
  const bar = await page.evaluate(() => {
    const box = (el) => el.getBoundingClientRect();
    const items = [...document.querySelector('.nav-bar').children].map(box);
    const row = document.getElementById('dots');
    return {
      gaps: items.slice(1).map((b, i) => Math.round(b.left - items[i].right)),
      margins: Math.abs(Math.round(items[0].left - (innerWidth - items[items.length - 1].right))),
      buttons: ['prevBtn', 'nextBtn', 'fsBtn'].map((id) => [box(document.getElementById(id)).width, box(document.getElementById(id)).height]),
      dotsWidth: box(row).width,
      scrolls: row.scrollWidth > row.clientWidth,
    };
  });
  assert.deepEqual(bar, {
    gaps: [16, 16, 16, 16], margins: 0, buttons: [[40, 40], [40, 40], [40, 40]], dotsWidth: 5 * 9 + 4 * 6, scrolls: false,
  });
  assert.deepEqual(await controlsLayout(page, controls), laidOut(controls));
  course.viewer.expectNoErrors();
});
