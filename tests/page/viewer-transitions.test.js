'use strict';
// Page transitions of the exported viewer, driven by a fake clock: the classes each step and jump
// applies, when the page is swapped, the busy flag of the curl and the flip, and what becomes of
// steps and jumps asked for meanwhile.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { hotspot, startCourses, openViewer } = require('../course');

const threePages = [[hotspot({ label: 'one' })], [hotspot({ label: 'two', x: 20 })], [hotspot({ label: 'three' })]];
// timer: the transition's busy time in ms (0: none); forward, back, jump: the page container's
// entrance class after a step forward, a step back and a jump by dot; animation: its keyframes.
const transitions = [
  { anim: 'curl', timer: 650, forward: '', back: '', jump: '' },
  { anim: 'flip', timer: 260, forward: 'anim-flip-enter', back: 'anim-flip-enter', jump: 'anim-flip-enter' },
  { anim: 'slide', timer: 0, forward: 'anim-slide-left', back: 'anim-slide-right', jump: 'anim-slide-left' },
  { anim: 'zoom', timer: 0, forward: 'anim-zoom-enter', back: 'anim-zoom-enter', jump: 'anim-zoom-enter' },
  { anim: 'fade', timer: 0, forward: 'anim-fade-enter', back: 'anim-fade-enter', jump: 'anim-fade-enter' },
  { anim: 'none', timer: 0, forward: '', back: '', jump: '' },
  { anim: 'spin', timer: 0, forward: 'anim-fade-enter', back: 'anim-fade-enter', jump: '' },
];
const keyframes = {
  'anim-fade-enter': ['vFade', '0.5s'], 'anim-slide-left': ['vSlideL', '0.45s'],
  'anim-slide-right': ['vSlideR', '0.45s'], 'anim-flip-enter': ['vFlip', '0.55s'], 'anim-zoom-enter': ['vZoom', '0.45s'],
};

let browser;
let courses;
let viewer;
before(async () => {
  browser = await launchBrowser();
  courses = await startCourses(browser, Object.fromEntries(transitions.map(({ anim }) => [anim, { animation: anim, slides: threePages }])));
  viewer = await openViewer(browser, { clock: true });
});
after(async () => {
  await viewer.context.close();
  await courses.close();
  await browser.close();
});

// What the display shows: the position, the busy flag, the navigation, and the stage's content
// (the page container and, during a curl, the stack with the page under and the page turning).
function viewerState() {
  const shownPage = (el) => {
    const img = el && el.querySelector('img');
    return img ? Number(Object.keys(images).find((k) => images[k] === img.getAttribute('src'))) : null;
  };
  const pc = document.getElementById('pc');
  const stack = document.querySelector('#bookWrap > .curl-stack');
  const style = pc && getComputedStyle(pc);
  return {
    cur, animating,
    info: document.getElementById('pageInfo').textContent,
    activeDot: [...document.querySelectorAll('#dots .dot')].findIndex((d) => d.classList.contains('active')),
    pc: pc && {
      page: shownPage(pc), className: pc.className, inStage: pc.parentElement.id === 'bookWrap',
      transform: pc.style.transform, opacity: pc.style.opacity, transition: pc.style.transition,
      animation: style.animationName === 'none' ? [] : [style.animationName, style.animationDuration],
    },
    stack: stack && {
      className: stack.className,
      layers: [...stack.children].map((c) => c.className),
      under: shownPage(stack.querySelector('.curl-next')),
      turning: shownPage(stack.querySelector('.curl-old')),
      turningIds: [...stack.querySelectorAll('.curl-old [id]')].length,
      turn: getComputedStyle(stack.querySelector('.curl-old')).animationName,
    },
  };
}

async function open(anim) {
  const page = await viewer.show(courses.urls[anim]);
  assert.equal(await page.textContent('#pageInfo'), '1 / 3');
  return page;
}

const state = (page) => page.evaluate(viewerState);
const shown = ({ pc }) => ({ page: pc.page, className: pc.className, inStage: pc.inStage });
const drawn = (page, anim) => ({ page, className: anim ? `page-container ${anim}` : 'page-container', inStage: true });

test('a step forward and back, for every transition', async (t) => {
  await Promise.all(transitions.map(({ anim, timer, forward, back }) => t.test(anim, async () => {
      const page = await open(anim);
      await page.click('#nextBtn');
      let s = await state(page);
      if (anim === 'curl') {
        // The position moves at once; the stack stands until the timer draws the page plainly.
        assert.deepEqual([s.cur, s.animating, s.info, s.activeDot], [1, true, '1 / 3', 0]);
        assert.deepEqual(s.stack, {
          className: 'curl-stack', layers: ['curl-next', 'curl-shadow', 'curl-old'],
          under: 1, turning: 0, turningIds: 0, turn: 'curlTurn',
        });
        assert.equal(s.pc.page, 1);
        assert.equal(s.pc.inStage, false);
      } else if (anim === 'flip') {
        // The page folds edge-on; the position moves when the timer draws the next one.
        assert.deepEqual([s.cur, s.animating, s.info], [0, true, '1 / 3']);
        assert.deepEqual([s.pc.page, s.pc.transform, s.pc.opacity, s.pc.transition],
          [0, 'rotateY(90deg)', '0', 'transform 0.25s, opacity 0.25s']);
      } else {
        assert.deepEqual([s.cur, s.animating, s.info, s.activeDot, s.stack], [1, false, '2 / 3', 1, null]);
        assert.deepEqual(shown(s), drawn(1, forward));
      }
      if (timer) {
        // Steps and jumps asked for while the page turns are dropped, not queued.
        await page.click('#nextBtn');
        await page.keyboard.press('ArrowRight');
        await page.click('#dots .dot >> nth=2');
        await page.clock.runFor(timer - 1);
        assert.equal((await state(page)).animating, true);
        await page.clock.runFor(1);
        s = await state(page);
        assert.deepEqual([s.cur, s.animating, s.info, s.activeDot, s.stack], [1, false, '2 / 3', 1, null]);
        assert.deepEqual(shown(s), drawn(1, forward));
        await page.clock.runFor(5000);
        assert.equal((await state(page)).cur, 1);
      }
      assert.deepEqual((await state(page)).pc.animation, forward ? keyframes[forward] : []);

      await page.click('#prevBtn');
      s = await state(page);
      if (anim === 'curl') {
        assert.equal(s.stack.className, 'curl-stack going-back');
        assert.equal(s.stack.turn, 'curlTurnBack');
        assert.deepEqual([s.stack.under, s.stack.turning, s.cur], [0, 1, 0]);
      }
      await page.clock.runFor(timer);
      s = await state(page);
      assert.deepEqual([s.cur, s.animating, s.info], [0, false, '1 / 3']);
      assert.deepEqual(shown(s), drawn(0, back));
      viewer.expectNoErrors();
  })));
});

test('two quick steps: the curl and the flip drop the second, the others move on at once', async (t) => {
  await Promise.all(transitions.map(({ anim, timer, forward }) => t.test(anim, async () => {
      const page = await open(anim);
      await page.evaluate(() => { go(1); window.firstContainer = document.getElementById('pc'); go(1); });
      await page.clock.runFor(timer);
      const s = await state(page);
      assert.equal(s.cur, timer ? 1 : 2);
      assert.equal(s.pc.className, forward ? `page-container ${forward}` : 'page-container');
      // The second entrance runs on a container of its own, so it starts afresh.
      assert.equal(await page.evaluate(() => window.firstContainer === document.getElementById('pc')), false);
      viewer.expectNoErrors();
  })));
});

test('a jump by dot, for every transition, never sets the busy flag', async (t) => {
  await Promise.all(transitions.map(({ anim, jump }) => t.test(anim, async () => {
      const page = await open(anim);
      await page.click('#dots .dot >> nth=2');
      let s = await state(page);
      assert.deepEqual([s.cur, s.animating, s.info, s.activeDot, s.stack], [2, false, '3 / 3', 2, null]);
      assert.deepEqual(shown(s), drawn(2, jump));
      // The flip's entrance only: no folding first half.
      assert.equal(s.pc.transform, '');
      await page.click('#dots .dot >> nth=0');
      s = await state(page);
      const backward = anim === 'slide' ? 'anim-slide-right' : jump;
      assert.deepEqual(shown(s), drawn(0, backward));

      // A jump to the page shown does nothing: no drawing, no navigation update.
      await page.evaluate(() => {
        window.shownContainer = document.getElementById('pc');
        document.getElementById('pageInfo').textContent = 'untouched';
      });
      await page.click('#dots .dot >> nth=0');
      assert.deepEqual(await page.evaluate(() => [window.shownContainer === document.getElementById('pc'),
        document.getElementById('pageInfo').textContent]), [true, 'untouched']);
      viewer.expectNoErrors();
  })));
});

test('no step before the first page or beyond the last, whatever the transition', async (t) => {
  await Promise.all(transitions.map(({ anim }) => t.test(anim, async () => {
      const page = await open(anim);
      const stays = async (expectedCur) => {
        await page.evaluate(() => { window.shownContainer = document.getElementById('pc'); });
        await page.evaluate(() => go(cur === 0 ? -1 : 1));
        await page.keyboard.press(expectedCur === 0 ? 'ArrowLeft' : 'ArrowRight');
        await page.clock.runFor(1000);
        const s = await state(page);
        assert.deepEqual([s.cur, s.animating], [expectedCur, false]);
        assert.equal(await page.evaluate(() => window.shownContainer === document.getElementById('pc')), true);
      };
      await stays(0);
      await page.evaluate(() => goTo(2));
      await stays(2);
      viewer.expectNoErrors();
  })));
});

test('a curl that starts with no page container on the stage turns an empty page', async () => {
  const page = await open('curl');
  await page.evaluate(() => { document.getElementById('bookWrap').replaceChildren(); go(1); });
  const s = await state(page);
  assert.equal(s.stack.turning, null);
  assert.equal(await page.evaluate(() => document.querySelector('.curl-old').childElementCount), 0);
  await page.clock.runFor(650);
  const end = await state(page);
  assert.deepEqual([end.cur, end.animating, end.info, end.stack], [1, false, '2 / 3', null]);
  assert.deepEqual(shown(end), drawn(1, ''));
  viewer.expectNoErrors();
});

test('the viewer carries the curl and entrance keyframes under its own names', async () => {
  const page = await open('curl');
  const rules = await page.evaluate(() => {
    const found = {};
    for (const sheet of document.styleSheets) {
      for (const rule of sheet.cssRules) {
        if (rule.type === CSSRule.KEYFRAMES_RULE) {
          found[rule.name] = [...rule.cssRules].map((frame) => `${frame.keyText} ${frame.style.transform || ''} ${frame.style.opacity || ''}`.trim());
        }
      }
    }
    return found;
  });
  assert.deepEqual(rules.curlTurn, ['0% rotateY(0deg)', '100% rotateY(-110deg)']);
  assert.deepEqual(rules.curlTurnBack, ['0% rotateY(0deg)', '100% rotateY(110deg)']);
  assert.deepEqual(rules.curlShadowFade, ['0%  0.8', '100%  0']);
  assert.deepEqual(rules.vSlideL, ['0% translateX(80px) 0', '100% translateX(0px) 1']);
  assert.deepEqual(rules.vFlip, ['0% rotateY(-90deg) 0', '100% rotateY(0deg) 1']);
  assert.equal(Object.keys(rules).some((name) => name.startsWith('anim')), false);
});
