'use strict';
// The lightbox on a phone: content taller than the window scrolls from its top, by the wheel and by a
// finger, so that every part of a quiz and of a long note can be brought into view and used, and the
// close button stays in view; content that fits stays centred in the window.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { hotspot, startCourses, openViewer } = require('../course');

const options = (count, text) => Array.from({ length: count }, (_, i) => ({ text: `Option ${i + 1}: ${text}`, correct: i < 2 }));
const quiz = (fields) => hotspot({ type: 'quiz', feedbackCorrect: 'Well done.', feedbackIncorrect: 'Not quite.', ...fields });
const noteLines = Array.from({ length: 40 }, (_, i) => `Line ${i + 1} of the note`);

// At 320 × 568 these put "Check Answer" at y 635-677, the five-option quiz's question at y -5 and,
// once answered, its "Continue" at y 602-644, and the note's title at y -299, when centred whole.
const courses = {
  multiple6: {
    animation: 'none',
    slides: [[quiz({ question: 'Which of these are true?', answerType: 'multiple', options: options(6, 'a longer answer that wraps onto a second line, then a third and a fourth') })]],
  },
  single5: {
    animation: 'none',
    slides: [[quiz({ question: 'Which one of these statements about the course that you have just worked through is true?', options: options(5, 'a longer answer that wraps onto a second line and a third') })]],
  },
  note40: { animation: 'none', slides: [[hotspot({ type: 'text', label: 'A long note', textContent: noteLines.join('\n') })]] },
  short: {
    animation: 'none',
    slides: [[
      quiz({ question: 'Pick one', options: options(2, 'short'), x: 30 }),
      hotspot({ type: 'text', label: 'Note', textContent: 'Three\nshort\nlines', x: 50 }),
      hotspot({ videoType: 'youtube', videoSrc: 'https://youtu.be/abc', videoTitle: 'Clip', x: 70 }),
    ]],
  },
};
const phones = [{ width: 320, height: 568 }, { width: 568, height: 320 }, { width: 375, height: 667 }];

let browser;
let served;
before(async () => {
  browser = await launchBrowser();
  served = await startCourses(browser, courses);
});
after(async () => {
  await served.close();
  await browser.close();
});

// A learner's hand on the page: `scroll(dy)` moves the content by about dy (positive shows what lies
// below) with the wheel or a finger drawn over the middle of the window, `press(x, y)` clicks or taps.
async function learnerOn(page, input) {
  const { width, height } = page.viewportSize();
  const x = Math.round(width / 2);
  if (input === 'wheel') {
    return {
      scroll: async (dy) => {
        await page.mouse.move(x, Math.round(height / 2));
        await page.mouse.wheel(0, dy);
      },
      press: (px, py) => page.mouse.click(px, py),
    };
  }
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    scroll: async (dy) => {
      const from = Math.round(height / 2 + dy / 2);
      await touch('touchStart', [{ x, y: from }]);
      for (let step = 1; step <= 8; step++) await touch('touchMove', [{ x, y: Math.round(from - (dy * step) / 8) }]);
      await touch('touchEnd', []);
    },
    press: (px, py) => page.touchscreen.tap(px, py),
  };
}

// Waits until the lightbox has stopped scrolling (a fling may carry it on for a while).
async function settled(page) {
  const seen = await page.evaluate(() => new Promise((done) => {
    const box = document.getElementById('lightbox');
    const tops = [box.scrollTop];
    const look = () => {
      tops.push(box.scrollTop);
      const last = tops.slice(-4);
      if (last.length === 4 && last.every((top) => top === last[0])) done({ still: true, tops });
      else if (tops.length > 300) done({ still: false, tops });
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }));
  assert.ok(seen.still, `the lightbox kept scrolling: ${seen.tops.slice(-10).join(', ')}`);
  return seen.tops[seen.tops.length - 1];
}

// Where a part of the open lightbox lies: { selector, index } names an element, { line } a line of
// the note's text; the close button's place and what a press at the part's centre would reach.
function partBox({ selector, index = 0, line }) {
  let box;
  let element = null;
  let lineCount;
  if (line === undefined) {
    element = document.querySelectorAll(selector)[index];
    if (!element) return null;
    box = element.getBoundingClientRect();
  } else {
    // The line breaks have boxes of their own, without width.
    const range = document.createRange();
    range.selectNodeContents(document.querySelector('#lbContent .lb-text'));
    const lines = [...range.getClientRects()].filter((rect) => rect.width > 0);
    lineCount = lines.length;
    box = lines[line];
  }
  const close = document.getElementById('lbClose').getBoundingClientRect();
  const x = box.left + box.width / 2;
  const y = box.top + box.height / 2;
  const hit = element && document.elementFromPoint(x, y);
  return {
    top: box.top, bottom: box.bottom, x, y, lineCount, hits: !!hit && (hit === element || element.contains(hit)),
    closeShown: close.top >= 0 && document.elementFromPoint(close.left + close.width / 2, close.top + close.height / 2) === document.getElementById('lbClose'),
    closeBottom: close.bottom, innerHeight, scrollTop: document.getElementById('lightbox').scrollTop,
  };
}

const describe = (part) => JSON.stringify(part);

// Scrolls as a learner does until the part lies wholly in the window; the close button stays in view
// at every stop on the way.
async function bringIntoView(page, learner, part) {
  const moves = [];
  for (let n = 0; n < 40; n++) {
    const box = await page.evaluate(partBox, part);
    assert.ok(box, `${describe(part)} is in the lightbox`);
    assert.ok(box.closeShown, `the close button is in view and on top at scroll ${box.scrollTop}`);
    if (box.top >= 0 && box.bottom <= box.innerHeight) return box;
    const dy = box.bottom > box.innerHeight ? 120 : -120;
    await learner.scroll(dy);
    const top = await settled(page);
    moves.push(top);
    assert.notEqual(top, box.scrollTop, `${describe(part)} at ${box.top}..${box.bottom} of ${box.innerHeight}: the lightbox does not scroll on from ${top}`);
  }
  assert.fail(`${describe(part)} never came wholly into view; scrolled to ${moves.join(', ')}`);
}

async function press(page, learner, part) {
  const box = await bringIntoView(page, learner, part);
  assert.ok(box.hits, `a press at the centre of ${describe(part)} reaches it`);
  await learner.press(box.x, box.y);
}

// Back to the very top: the first part lies below the close button, as when the lightbox opened.
async function backToTop(page, learner, first) {
  for (let n = 0; n < 40 && (await page.evaluate(partBox, first)).scrollTop > 0; n++) {
    await learner.scroll(-120);
    await settled(page);
  }
  await openedAtTop(page, first);
}

async function openedAtTop(page, first) {
  const box = await page.evaluate(partBox, first);
  assert.equal(box.scrollTop, 0, 'the lightbox shows its top');
  assert.ok(box.top >= box.closeBottom && box.bottom <= box.innerHeight, `${describe(first)} at ${box.top}..${box.bottom}, below the close button (${box.closeBottom}) and in view`);
}

const isOpen = (page) => page.evaluate(() => document.getElementById('lightbox').classList.contains('open'));

async function openBeacon(page, learner) {
  const beacon = await page.$eval('#pc .beacon', (el) => {
    const box = el.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
  await learner.press(beacon.x, beacon.y);
  assert.equal(await isOpen(page), true, 'the beacon opens the lightbox');
}

const question = { selector: '#lbContent .quiz-question' };
const option = (index) => ({ selector: '#lbContent .quiz-opt-btn', index });

// Every part in order from the top, each used: the ticks and "Check Answer", or one option; then back
// to the top and down again to the feedback and "Continue", which closes the lightbox.
async function answerQuiz(page, learner, { count, multiple }) {
  await openBeacon(page, learner);
  await openedAtTop(page, question);
  await bringIntoView(page, learner, question);
  for (let i = 0; i < count; i++) {
    if (multiple) {
      await press(page, learner, option(i));
      assert.equal(await page.evaluate((n) => document.querySelectorAll('#lbContent .quiz-check-label input')[n].checked, i), true, `option ${i} ticked`);
    } else {
      const box = await bringIntoView(page, learner, option(i));
      assert.ok(box.hits, `a press at the centre of option ${i} reaches it`);
    }
  }
  if (multiple) await press(page, learner, { selector: '#lbContent .quiz-check-btn' });
  else await press(page, learner, option(count - 1));
  assert.equal(await page.evaluate(() => Object.keys(quizResults).length), 1, 'the quiz is answered');
  await settled(page);
  await backToTop(page, learner, question);
  await bringIntoView(page, learner, { selector: '#quizFeedback' });
  await press(page, learner, { selector: '#quizContinue' });
  assert.equal(await isOpen(page), false, '"Continue" closes the lightbox');
}

// Every line down to the last, the close button there; opened again it starts at the top.
async function readNote(page, learner) {
  const title = { selector: '#lbTitle' };
  await openBeacon(page, learner);
  await openedAtTop(page, title);
  assert.equal((await page.evaluate(partBox, { line: 0 })).lineCount, noteLines.length, 'one line box to a line');
  for (let line = 0; line < noteLines.length; line++) await bringIntoView(page, learner, { line });
  await press(page, learner, { selector: '#lbClose' });
  assert.equal(await isOpen(page), false, 'the close button closes the lightbox');
  await openBeacon(page, learner);
  await openedAtTop(page, title);
}

for (const input of ['wheel', 'touch']) {
  test(`on a phone every part of a quiz and of a long note is reached and used by ${input}`, async (t) => {
    for (const viewport of phones) {
      const phone = input === 'touch' ? { hasTouch: true, isMobile: true } : {};
      const viewer = await openViewer(browser, { viewport, ...phone });
      try {
        const cases = [
          ['six-option multiple-answer quiz', 'multiple6', (page, learner) => answerQuiz(page, learner, { count: 6, multiple: true })],
          ['five-option single-answer quiz', 'single5', (page, learner) => answerQuiz(page, learner, { count: 5, multiple: false })],
          ['40-line note', 'note40', readNote],
        ];
        for (const [name, course, learn] of cases) {
          await t.test(`${name} at ${viewport.width} × ${viewport.height}`, async () => {
            const page = await viewer.show(served.urls[course]);
            await learn(page, await learnerOn(page, input));
            viewer.expectNoErrors();
          });
        }
      } finally {
        await viewer.context.close();
      }
    }
  });
}

test('content that fits is centred in the window, with nothing to scroll', async (t) => {
  const cases = [
    [{ width: 1280, height: 800 }, 0, 'quiz'], [{ width: 1280, height: 800 }, 1, 'note'], [{ width: 1280, height: 800 }, 2, 'video'],
    [{ width: 375, height: 667 }, 1, 'note'], [{ width: 568, height: 320 }, 1, 'note'],
  ];
  const viewer = await openViewer(browser);
  try {
    for (const [viewport, beacon, kind] of cases) {
      await t.test(`a short ${kind} at ${viewport.width} × ${viewport.height}`, async () => {
        await viewer.page.setViewportSize(viewport);
        const page = await viewer.show(served.urls.short);
        await page.click(`#pc .beacon >> nth=${beacon}`);
        const layout = await page.evaluate(() => {
          const box = document.getElementById('lightbox');
          const title = document.getElementById('lbTitle').getBoundingClientRect();
          const content = document.getElementById('lbContent').getBoundingClientRect();
          const close = document.getElementById('lbClose').getBoundingClientRect();
          return {
            scrolls: box.scrollHeight > box.clientHeight, above: title.top, below: innerHeight - content.bottom,
            close: [close.top, innerWidth - close.right],
          };
        });
        assert.equal(layout.scrolls, false);
        assert.ok(Math.abs(layout.above - layout.below) <= 1, `the column has ${layout.above} px above and ${layout.below} px below`);
        assert.deepEqual(layout.close, [20, 24]);
        viewer.expectNoErrors();
      });
    }
  } finally {
    await viewer.context.close();
  }
});
