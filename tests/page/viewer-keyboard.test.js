'use strict';
// The course with the keyboard alone: Tab reaches every beacon in the page's order, named by its
// label; Enter and Space open it; the lightbox holds the focus until it closes and then gives it back
// to the beacon; the arrow keys turn pages only while it is closed; an assessment in an LMS is passed.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { hotspot, startCourses, openViewer } = require('../course');
const { serveCourses, launchInLms } = require('../lms/server');
const { callTrail } = require('../lms/scorm-checks');
const { quiz } = require('../lms/learner');

const options = (...marks) => marks.map((correct, i) => ({ text: `Option ${'ABC'[i]}`, correct }));
// The first slide's beacons in list order (not in the order they stand on the slide), each with the
// name it goes by.
const beacons = [
  [hotspot({ type: 'quiz', label: 'Check yourself', question: 'Pick one', options: options(true, false, false), x: 15, y: 30 }), 'Check yourself'],
  [hotspot({ type: 'text', textContent: 'A note', x: 80, y: 20 }), 'Text'],
  [hotspot({ x: 30, y: 70 }), 'Video'],
  [hotspot({ type: 'quiz', options: options(true, false), x: 60, y: 50 }), 'Quiz'],
  [hotspot({ type: 'text', label: 'Read me', textContent: 'Another note', x: 45, y: 15 }), 'Read me'],
  [hotspot({ type: 'quiz', label: 'Pick all', question: 'Pick all', answerType: 'multiple', options: options(true, true, false), x: 85, y: 80 }), 'Pick all'],
];
const names = beacons.map(([, name]) => name);
const noteLines = Array.from({ length: 40 }, (_, i) => `Line ${i + 1}`);
const courses = {
  keys: { animation: 'none', slides: [beacons.map(([h]) => h), []] },
  longNote: { animation: 'none', slides: [[hotspot({ type: 'text', label: 'A long note', textContent: noteLines.join('\n') })]] },
};

let browser;
let served;
let viewer;
before(async () => {
  browser = await launchBrowser();
  served = await startCourses(browser, courses);
  viewer = await openViewer(browser, { viewport: { width: 1000, height: 700 } });
});
after(async () => {
  await viewer.context.close();
  await served.close();
  await browser.close();
});

// The focused element: "beacon <n>", "option <n>", "tick <n>" (a checkbox), else its id or class.
function focused() {
  const el = document.activeElement;
  const beacon = [...document.querySelectorAll('#pc .beacon')].indexOf(el);
  if (beacon >= 0) return `beacon ${beacon}`;
  if (el.matches('#lbContent .quiz-check-label input')) return `tick ${el.parentNode.dataset.quizOpt}`;
  if (el.matches('#lbContent .quiz-opt-btn')) return `option ${el.dataset.quizOpt}`;
  return el.id || el.className || el.tagName;
}

const shown = (page) => page.evaluate(() => ({
  open: document.getElementById('lightbox').classList.contains('open'),
  page: document.getElementById('pageInfo').textContent,
}));

// Presses each key in turn; the focused element after each.
async function keys(page, ...pressed) {
  const seen = [];
  for (const key of pressed) {
    await page.keyboard.press(key);
    seen.push(await page.evaluate(focused));
  }
  return seen;
}

async function tabTo(page, beacon) {
  const seen = await keys(page, ...Array(beacon + 1).fill('Tab'));
  assert.equal(seen[beacon], `beacon ${beacon}`);
}

// Reads the computed style of the focused element's label and ring until the labels' fades end.
async function focusLook(page) {
  const looks = [];
  for (let n = 0; n < 60; n++) {
    looks.push(await page.evaluate(() => {
      const el = document.activeElement;
      const style = getComputedStyle(el);
      return {
        label: el.querySelector('.b-label').textContent, opacity: getComputedStyle(el.querySelector('.b-label')).opacity,
        ring: `${style.outlineStyle} ${style.outlineWidth}`,
        others: [...document.querySelectorAll('#pc .beacon')].filter((b) => b !== el).map((b) => getComputedStyle(b.querySelector('.b-label')).opacity),
      };
    }));
    const look = looks[looks.length - 1];
    if (look.opacity === '1' && look.others.every((opacity) => opacity === '0')) return look;
    await page.waitForTimeout(20);
  }
  assert.fail(`the focused beacon's label alone never came to show: ${JSON.stringify(looks.slice(-3))}`);
}

test('Tab reaches every beacon in the page\'s order, a button named by the label that it shows, with a ring', async () => {
  const page = await viewer.show(served.urls.keys);
  assert.deepEqual(await keys(page, ...Array(names.length + 2).fill('Tab')), [...names.map((_, i) => `beacon ${i}`), 'nextBtn', 'fsBtn']);

  await viewer.show(served.urls.keys);
  for (const [i, name] of names.entries()) {
    assert.deepEqual(await keys(page, 'Tab'), [`beacon ${i}`]);
    assert.equal(await page.getByRole('button', { name, exact: true }).evaluate((el) => el === document.activeElement), true, name);
    const look = await focusLook(page);
    assert.deepEqual([look.label, look.ring], [name, 'solid 2px']);
  }
  viewer.expectNoErrors();
});

test('Enter and Space open a beacon, the close button takes the focus, and every way of closing gives it back', async (t) => {
  const cases = [
    { beacon: 0, key: 'Enter', content: 'quiz-question', close: ['Escape'] },
    { beacon: 1, key: 'Space', content: 'lb-text', close: ['Enter'] },
    { beacon: 2, key: 'Enter', content: 'IFRAME', close: ['Space'] },
    { beacon: 4, key: 'Space', content: 'lb-text', close: 'the backdrop' },
    { beacon: 3, key: 'Enter', content: 'quiz-question', close: ['Tab', 'Enter', 'Enter'] },
  ];
  for (const c of cases) {
    await t.test(`beacon ${c.beacon} (${names[c.beacon]}) by ${c.key}, closed by ${c.close}`, async () => {
      const page = await viewer.show(served.urls.keys);
      await tabTo(page, c.beacon);
      assert.deepEqual(await keys(page, c.key), ['lbClose']);
      assert.deepEqual(await shown(page), { open: true, page: '1 / 2' });
      const first = await page.$eval('#lbContent > *', (el) => (el.tagName === 'IFRAME' ? el.tagName : el.className));
      assert.equal(first, c.content);
      if (c.close === 'the backdrop') await page.mouse.click(10, 690);
      else await keys(page, ...c.close);
      assert.deepEqual(await shown(page), { open: false, page: '1 / 2' });
      assert.equal(await page.evaluate(focused), `beacon ${c.beacon}`);
      viewer.expectNoErrors();
    });
  }
});

test('Tab and Shift+Tab stay in the lightbox, a quiz is answered by keys, and nothing behind it is reached', async () => {
  const page = await viewer.show(served.urls.keys);
  const reachableBehind = () => page.evaluate(() => [...document.querySelectorAll('button, [tabindex]')]
    .filter((el) => !document.getElementById('lightbox').contains(el) && !el.closest('[inert]')).map((el) => el.id || el.className));
  await tabTo(page, 5);
  await keys(page, 'Enter');
  assert.deepEqual(await reachableBehind(), []);
  assert.deepEqual(await keys(page, 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab'), ['tick 0', 'tick 1', 'tick 2', 'quiz-check-btn', 'lbClose', 'tick 0']);
  assert.deepEqual(await keys(page, 'Shift+Tab', 'Shift+Tab', 'Shift+Tab'), ['lbClose', 'quiz-check-btn', 'tick 2']);
  // Ticks A and B, the right ones, and checks.
  assert.deepEqual(await keys(page, 'Tab', 'Tab', 'Tab', 'Space', 'Tab', 'Space', 'Tab', 'Tab', 'Enter'),
    ['quiz-check-btn', 'lbClose', 'tick 0', 'tick 0', 'tick 1', 'tick 1', 'tick 2', 'quiz-check-btn', 'quizContinue']);
  assert.deepEqual(Object.values(await page.evaluate(() => quizResults)), [true]);
  // The answered controls are locked: the close button and "Continue" are left.
  assert.deepEqual(await keys(page, 'Tab', 'Tab', 'Shift+Tab', 'Shift+Tab'), ['lbClose', 'quizContinue', 'lbClose', 'quizContinue']);
  assert.deepEqual(await keys(page, 'ArrowRight', 'ArrowLeft'), ['quizContinue', 'quizContinue']);
  assert.deepEqual(await shown(page), { open: true, page: '1 / 2' });
  assert.deepEqual(await keys(page, 'Escape'), ['beacon 5']);
  assert.equal(await page.evaluate(() => document.querySelectorAll('[inert]').length), 0);

  // A click on a note's text leaves the focus on the page itself; Tab and Shift+Tab bring it back.
  await tabTo(await viewer.show(served.urls.keys), 1);
  await keys(page, 'Enter');
  for (const key of ['Tab', 'Shift+Tab']) {
    await page.click('#lbContent .lb-text');
    assert.equal(await page.evaluate(focused), 'BODY');
    assert.deepEqual(await keys(page, key, key), ['lbClose', 'lbClose']);
  }
  viewer.expectNoErrors();
});

test('after a click on a quiz beacon, Tab and Enter answer the quiz and do not turn the page behind it', async () => {
  const page = await viewer.show(served.urls.keys);
  await page.click('#pc .beacon >> nth=0');
  assert.deepEqual(await keys(page, 'Tab', 'Enter'), ['option 0', 'quizContinue']);
  assert.deepEqual(await shown(page), { open: true, page: '1 / 2' });
  // The arrow keys turn pages again once it has closed, also with a beacon focused.
  assert.deepEqual(await keys(page, 'Enter'), ['beacon 0']);
  await keys(page, 'ArrowRight');
  assert.deepEqual(await shown(page), { open: false, page: '2 / 2' });
  await keys(page, 'ArrowLeft');
  assert.deepEqual(await shown(page), { open: false, page: '1 / 2' });
  viewer.expectNoErrors();
});

test('a note taller than the window is read with the keys: End shows its end, Home its title', async () => {
  const page = viewer.page;
  await page.setViewportSize({ width: 320, height: 568 });
  try {
    await viewer.show(served.urls.longNote);
    assert.deepEqual(await keys(page, 'Tab', 'Enter'), ['beacon 0', 'lbClose']);
    const place = () => page.evaluate(() => ({
      title: document.getElementById('lbTitle').getBoundingClientRect().top,
      end: innerHeight - document.querySelector('#lbContent .lb-text').getBoundingClientRect().bottom,
    }));
    // Each key waits, as a reader's eye does, until the note shows what it should and lies still:
    // the browser drops a key that comes while its scroll for the key before still glides.
    const shownAndStill = (seen, shows) => seen.length > 1 && shows(seen[seen.length - 1]) &&
      JSON.stringify(seen[seen.length - 1]) === JSON.stringify(seen[seen.length - 2]);
    for (const [key, shows] of [['End', (at) => at.end >= 0], ['Home', (at) => at.title >= 0]]) {
      await page.keyboard.press(key);
      const seen = [];
      for (let n = 0; n < 50 && !shownAndStill(seen, shows); n++) {
        if (n) await page.waitForTimeout(20);
        seen.push(await place());
      }
      assert.ok(shownAndStill(seen, shows), `${key}: ${JSON.stringify(seen.slice(-3))}`);
      assert.equal(await page.evaluate(focused), 'lbClose');
    }
    viewer.expectNoErrors();
  } finally {
    await page.setViewportSize({ width: 1000, height: 700 });
  }
});

test('in an LMS frame, a learner passes the assessment with the keyboard alone', async () => {
  const lmsCourses = await serveCourses(browser, {
    gate: { slides: [[quiz()], []], scorm: { enabled: true, completion: 'lastpage', assessment: true, passPercent: 100 } },
  });
  try {
    const lms = await launchInLms(browser, lmsCourses.gate);
    try {
      const inCourse = async (...pressed) => {
        const seen = [];
        for (const key of pressed) {
          await lms.page.keyboard.press(key);
          seen.push(await lms.course.evaluate(focused));
        }
        return seen;
      };
      // From the LMS's page into the course, open the quiz, pick the first option, go on, turn the page.
      assert.deepEqual(await inCourse('Tab', 'Enter', 'Tab', 'Enter', 'Enter'), ['beacon 0', 'lbClose', 'option 0', 'quizContinue', 'beacon 0']);
      await inCourse('ArrowRight');
      assert.deepEqual(await shown(lms.course), { open: false, page: '2 / 2' });
      assert.deepEqual((callTrail(await lms.calls())).slice(-4), ['score 100', 'commit', 'passed', 'commit']);
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  } finally {
    await lmsCourses.close();
  }
});
