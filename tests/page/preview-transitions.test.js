'use strict';
// Page transitions in the editor's preview, driven by a fake clock: the classes each step applies,
// when the page is swapped and the position moves, the busy flag of the curl and the flip, what
// becomes of clicks meanwhile, jumps by dot, and a course that changes while a page turns.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { hotspot } = require('../course');
const { openPreview, showPreviewOf, previewState } = require('../preview');

// Three pages with two, one and no markers.
const lists = { s1: [hotspot({ x: 20, y: 30 }), hotspot({ x: 60, y: 40 })], s2: [hotspot({ x: 50, y: 50 })] };
const markerCounts = [2, 1, 0];
// timer: the transition's busy time in ms (0: none); forward, back: the page container's entrance
// class after a step forward and a step back. "spin" stands for a stored value outside the list.
const transitions = [
  { anim: 'curl', timer: 650, forward: '', back: '' },
  { anim: 'flip', timer: 260, forward: 'anim-flip-enter', back: 'anim-flip-enter' },
  { anim: 'slide', timer: 0, forward: 'anim-slide-left', back: 'anim-slide-right' },
  { anim: 'zoom', timer: 0, forward: 'anim-zoom-enter', back: 'anim-zoom-enter' },
  { anim: 'fade', timer: 0, forward: 'anim-fade-enter', back: 'anim-fade-enter' },
  { anim: 'none', timer: 0, forward: '', back: '' },
  { anim: 'spin', timer: 0, forward: 'anim-fade-enter', back: 'anim-fade-enter' },
];
const keyframes = {
  'anim-fade-enter': ['animFade', '0.5s'], 'anim-slide-left': ['animSlideL', '0.45s'],
  'anim-slide-right': ['animSlideR', '0.45s'], 'anim-flip-enter': ['animFlip', '0.55s'], 'anim-zoom-enter': ['animZoom', '0.45s'],
};

let browser;
let editor;
let page;
before(async () => {
  browser = await launchBrowser();
  editor = await openPreview(browser, { lists, clock: true });
  page = editor.page;
});
after(async () => {
  await editor.context.close();
  await browser.close();
});

// A fresh three-page course on its first page, with the transition chosen in the list (a value
// outside it set as a stored project would).
async function start(anim) {
  await showPreviewOf(page, { lists });
  if (anim === 'spin') await page.evaluate(() => { selectedAnimation = 'spin'; });
  else await page.selectOption('#animSelect', anim);
  assert.equal(await page.textContent('#inlinePageInfo'), '1 / 3');
}

const state = () => page.evaluate(previewState);
const shown = ({ pw }) => ({ page: pw.page, className: pw.className, inStage: pw.inStage, markers: pw.markers });
const drawn = (n, anim) => ({
  page: n, className: anim ? `fs-page-wrap ${anim}` : 'fs-page-wrap', inStage: true, markers: markerCounts[n],
});
const dotsAt = (n) => [0, 1, 2].map((i) => (i === n ? 'ild active' : 'ild'));

test('a step forward and back, for every transition', async (t) => {
  for (const { anim, timer, forward, back } of transitions) {
    await t.test(anim, async () => {
      await start(anim);
      await page.click('#inlineNext');
      let s = await state();
      if (anim === 'curl') {
        // The page under the turning one has no markers, and the position waits for the timer.
        assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info, s.dots], [0, true, '1 / 3', dotsAt(0)]);
        assert.deepEqual(s.stack, {
          className: 'curl-stack', layers: ['curl-next', 'curl-shadow', 'curl-old'],
          under: 1, underMarkers: 0, turning: 0, turningMarkers: 2, turningIds: 0, turn: 'curlTurn',
        });
        assert.deepEqual([s.pw.page, s.pw.inStage], [1, false]);
      } else if (anim === 'flip') {
        assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info], [0, true, '1 / 3']);
        assert.deepEqual([s.pw.page, s.pw.transform, s.pw.opacity, s.pw.transition],
          [0, 'rotateY(90deg)', '0', 'transform 0.25s, opacity 0.25s']);
      } else {
        assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info, s.dots, s.stack], [1, false, '2 / 3', dotsAt(1), null]);
        assert.deepEqual(shown(s), drawn(1, forward));
      }
      if (timer) {
        // Clicks while the page turns are dropped, not queued.
        await page.click('#inlineNext');
        await page.click('#inlineDots .ild >> nth=2');
        await page.clock.runFor(timer - 1);
        s = await state();
        assert.deepEqual([s.inlinePage, s.inlineAnimating], [0, true]);
        await page.clock.runFor(1);
        s = await state();
        assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info, s.dots, s.stack], [1, false, '2 / 3', dotsAt(1), null]);
        assert.deepEqual(shown(s), drawn(1, forward));
        await page.clock.runFor(5000);
        assert.equal((await state()).inlinePage, 1);
      }
      assert.deepEqual((await state()).pw.animation, forward ? keyframes[forward] : []);

      await page.click('#inlinePrev');
      s = await state();
      if (anim === 'curl') {
        assert.equal(s.stack.className, 'curl-stack going-back');
        assert.equal(s.stack.turn, 'curlTurnBack');
        assert.deepEqual([s.stack.under, s.stack.underMarkers, s.stack.turning, s.stack.turningMarkers, s.inlinePage],
          [0, 0, 1, 1, 1]);
      }
      await page.clock.runFor(timer);
      s = await state();
      assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info, s.stack], [0, false, '1 / 3', null]);
      assert.deepEqual(shown(s), drawn(0, back));
      editor.expectNoErrors();
    });
  }
});

test('two quick steps: the curl and the flip drop the second, the others move on at once', async (t) => {
  for (const { anim, timer, forward } of transitions) {
    await t.test(anim, async () => {
      await start(anim);
      await page.evaluate(() => { inlineGo(1); window.firstContainer = document.getElementById('inlinePW'); inlineGo(1); });
      await page.clock.runFor(timer);
      const s = await state();
      assert.equal(s.inlinePage, timer ? 1 : 2);
      assert.equal(s.pw.className, forward ? `fs-page-wrap ${forward}` : 'fs-page-wrap');
      // The second entrance runs on a container of its own, so it starts afresh.
      assert.equal(await page.evaluate(() => window.firstContainer === document.getElementById('inlinePW')), false);
      editor.expectNoErrors();
    });
  }
});

test('a jump by dot never animates and never sets the busy flag, whatever the transition', async (t) => {
  for (const { anim } of transitions) {
    await t.test(anim, async () => {
      await start(anim);
      await page.click('#inlineDots .ild >> nth=2');
      let s = await state();
      assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info, s.dots, s.stack], [2, false, '3 / 3', dotsAt(2), null]);
      assert.deepEqual(shown(s), drawn(2, ''));
      assert.deepEqual([s.pw.transform, s.pw.animation], ['', []]);
      await page.click('#inlineDots .ild >> nth=0');
      s = await state();
      assert.deepEqual(shown(s), drawn(0, ''));
      await page.clock.runFor(1000);
      assert.deepEqual(shown(await state()), drawn(0, ''));

      // A jump to the page shown does nothing: no drawing, no navigation update.
      await page.evaluate(() => {
        window.shownContainer = document.getElementById('inlinePW');
        document.getElementById('inlinePageInfo').textContent = 'untouched';
      });
      await page.click('#inlineDots .ild >> nth=0');
      assert.deepEqual(await page.evaluate(() => [window.shownContainer === document.getElementById('inlinePW'),
        document.getElementById('inlinePageInfo').textContent]), [true, 'untouched']);
      editor.expectNoErrors();
    });
  }
});

test('no step before the first page or beyond the last, whatever the transition', async (t) => {
  for (const { anim } of transitions) {
    await t.test(anim, async () => {
      await start(anim);
      const stays = async (expectedPage) => {
        await page.evaluate(() => { window.shownContainer = document.getElementById('inlinePW'); });
        await page.evaluate(() => inlineGo(inlinePage === 0 ? -1 : 1));
        await page.clock.runFor(1000);
        const s = await state();
        assert.deepEqual([s.inlinePage, s.inlineAnimating], [expectedPage, false]);
        assert.equal(await page.evaluate(() => window.shownContainer === document.getElementById('inlinePW')), true);
      };
      await stays(0);
      await page.evaluate(() => inlineGoTo(2));
      await stays(2);
      editor.expectNoErrors();
    });
  }
});

test('choosing a transition during a curl redraws the page being left; the turn then lands on the next', async () => {
  await start('curl');
  await page.click('#inlineNext');
  await page.selectOption('#animSelect', 'zoom');
  let s = await state();
  assert.deepEqual([s.inlinePage, s.inlineAnimating, s.selectedAnimation, s.info, s.stack], [0, true, 'zoom', '1 / 3', null]);
  assert.deepEqual(shown(s), drawn(0, ''));
  await page.click('#inlineNext');
  assert.equal((await state()).inlinePage, 0, 'still busy: the click is dropped');
  await page.clock.runFor(650);
  s = await state();
  assert.deepEqual([s.inlinePage, s.inlineAnimating, s.info], [1, false, '2 / 3']);
  assert.deepEqual(shown(s), drawn(1, ''));
  await page.click('#inlineNext');
  assert.deepEqual(shown(await state()), drawn(2, 'anim-zoom-enter'));
  editor.expectNoErrors();
});

test('slides removed while a page turns: the turn lands on a page that still exists', async (t) => {
  const cases = [
    { anim: 'curl', timer: 650, keep: 1 },
    { anim: 'flip', timer: 260, keep: 1 },
    { anim: 'curl', timer: 650, keep: 0 },
    { anim: 'flip', timer: 260, keep: 0 },
  ];
  for (const { anim, timer, keep } of cases) {
    await t.test(`${anim}, ${keep} slide(s) left`, async () => {
      await start(anim);
      await page.click('#inlineDots .ild >> nth=1');
      await page.click('#inlineNext');
      await page.evaluate((n) => { while (slides.length > n) removeSlide(slides.length - 1); }, keep);
      await page.clock.runFor(timer);
      const s = await state();
      assert.equal(s.inlineAnimating, false);
      assert.deepEqual([s.prev, s.next], [true, true]);
      if (keep) {
        assert.deepEqual([s.inlinePage, s.info, s.dots], [0, '1 / 1', ['ild active']]);
        assert.deepEqual(shown(s), { page: 0, className: anim === 'flip' ? 'fs-page-wrap anim-flip-enter' : 'fs-page-wrap', inStage: true, markers: 2 });
      } else {
        assert.deepEqual([s.pw, s.stack, s.info, s.dots], [null, null, '', []]);
        assert.equal(await page.textContent('#inlineStage'), 'Add slides to preview');
      }
      editor.expectNoErrors();
    });
  }
});
