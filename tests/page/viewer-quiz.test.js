'use strict';
// Quizzes in the viewer: single and multiple answers, quizzes without a right option, feedback,
// re-answering, and one result per quiz hotspot.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { hotspot, viewerOn } = require('../course');

const options = (...marks) => marks.map((correct, i) => ({ text: `Option ${'ABC'[i]}`, correct }));
const quiz = (fields) => hotspot({ type: 'quiz', feedbackCorrect: 'Well done', feedbackIncorrect: 'Not quite', ...fields });
// Beacons of the first slide, in order.
const single = 0;
const singleNoRight = 1;
const multiple = 2;
const multipleNoRight = 3;
const bare = 4;

const courses = {
  quizzes: {
    animation: 'none',
    slides: [
      [
        quiz({ question: 'Pick one', options: options(true, false, false), x: 20, y: 20 }),
        quiz({ question: 'None is right', options: options(false, false, false), x: 40, y: 20 }),
        quiz({ question: 'Pick some', answerType: 'multiple', options: options(true, true, false), x: 60, y: 20 }),
        quiz({ question: 'Tick none', answerType: 'multiple', options: options(false, false, false), x: 80, y: 20 }),
        hotspot({ type: 'quiz', options: options(true, false), x: 20, y: 80 }),
        hotspot({ type: 'quiz', label: 'Labelled', options: options(true, false), x: 40, y: 80 }),
      ],
      // The same spot as the first quiz, on another slide.
      [quiz({ question: 'Pick one', options: options(true, false, false), x: 20, y: 20 })],
    ],
  },
};

const course = viewerOn(courses);

async function openQuiz(page, i) {
  await page.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), i);
}

// The open quiz: each option's classes and disabled state, the feedback, Continue, the check button.
function quizState() {
  const feedback = document.getElementById('quizFeedback');
  const check = document.querySelector('#lbContent .quiz-check-btn');
  return {
    question: document.querySelector('#lbContent .quiz-question').textContent,
    type: document.querySelector('#lbContent .quiz-options').dataset.quizType,
    options: [...document.querySelectorAll('#lbContent .quiz-opt-btn')].map((el) => {
      const box = el.querySelector('input');
      const marks = ['correct', 'incorrect', 'reveal-correct'].filter((c) => el.classList.contains(c));
      return `${marks.join('+') || '-'}${(box ? box.disabled : el.disabled) ? ' disabled' : ''}`;
    }),
    feedback: feedback.style.display === 'block' ? [feedback.className, feedback.textContent] : null,
    continueShown: document.getElementById('quizContinue').style.display === 'inline-block',
    check: check && { disabled: check.disabled, opacity: check.style.opacity },
  };
}

const state = (page) => page.evaluate(quizState);
const results = (page) => page.evaluate(() => ({ ...quizResults }));

test('a single-answer quiz: the pick is marked, the right option revealed, everything locked', async (t) => {
  const cases = [
    { quiz: single, pick: 0, right: true, options: ['correct+reveal-correct disabled', '- disabled', '- disabled'] },
    { quiz: single, pick: 2, right: false, options: ['reveal-correct disabled', '- disabled', 'incorrect disabled'] },
    { quiz: singleNoRight, pick: 1, right: false, options: ['- disabled', 'incorrect disabled', '- disabled'] },
  ];
  for (const c of cases) {
    await t.test(`quiz ${c.quiz}, option ${c.pick}`, async () => {
      const page = await course.viewer.show(course.served.urls.quizzes);
      await openQuiz(page, c.quiz);
      const before = await state(page);
      assert.deepEqual([before.type, before.options, before.feedback, before.continueShown, before.check],
        ['single', ['-', '-', '-'], null, false, null]);
      await page.click(`#lbContent .quiz-opt-btn >> nth=${c.pick}`);
      const after = await state(page);
      assert.deepEqual(after.options, c.options);
      assert.deepEqual(after.feedback, c.right ? ['quiz-feedback correct', 'Well done'] : ['quiz-feedback incorrect', 'Not quite']);
      assert.equal(after.continueShown, true);
      assert.deepEqual(Object.values(await results(page)), [c.right]);
      // A locked option takes no second answer.
      await page.evaluate(() => document.querySelector('#lbContent .quiz-opt-btn').click());
      assert.deepEqual(await state(page), after);
      await page.click('#quizContinue');
      assert.equal(await page.evaluate(() => document.getElementById('lightbox').classList.contains('open')), false);
      course.viewer.expectNoErrors();
    });
  }
});

test('a multiple-answer quiz is right only when the ticks match the right options exactly', async (t) => {
  const cases = [
    { quiz: multiple, ticks: [0, 1], right: true, options: ['correct+reveal-correct disabled', 'correct+reveal-correct disabled', '- disabled'] },
    { quiz: multiple, ticks: [0, 1, 2], right: false, options: ['correct+reveal-correct disabled', 'correct+reveal-correct disabled', 'incorrect disabled'] },
    { quiz: multiple, ticks: [0], right: false, options: ['correct+reveal-correct disabled', 'reveal-correct disabled', '- disabled'] },
    { quiz: multiple, ticks: [], right: false, options: ['reveal-correct disabled', 'reveal-correct disabled', '- disabled'] },
    { quiz: multipleNoRight, ticks: [], right: true, options: ['- disabled', '- disabled', '- disabled'] },
    { quiz: multipleNoRight, ticks: [2], right: false, options: ['- disabled', '- disabled', 'incorrect disabled'] },
  ];
  for (const c of cases) {
    await t.test(`quiz ${c.quiz}, ticks ${c.ticks.join(',') || 'none'}`, async () => {
      const page = await course.viewer.show(course.served.urls.quizzes);
      await openQuiz(page, c.quiz);
      for (const n of c.ticks) await page.click(`#lbContent .quiz-check-label >> nth=${n}`);
      // Ticking is not answering.
      const ticked = await state(page);
      assert.deepEqual([ticked.type, ticked.feedback, ticked.check], ['multiple', null, { disabled: false, opacity: '' }]);
      assert.deepEqual(await results(page), {});
      await page.click('#lbContent .quiz-check-btn');
      const after = await state(page);
      assert.deepEqual(after.options, c.options);
      assert.deepEqual(after.feedback, c.right ? ['quiz-feedback correct', 'Well done'] : ['quiz-feedback incorrect', 'Not quite']);
      assert.deepEqual([after.continueShown, after.check], [true, { disabled: true, opacity: '0.5' }]);
      assert.deepEqual(Object.values(await results(page)), [c.right]);
      course.viewer.expectNoErrors();
    });
  }
});

test('without question or feedback texts the quiz falls back to its label, "Question", "Correct!" and "Incorrect."', async () => {
  const page = await course.viewer.show(course.served.urls.quizzes);
  await openQuiz(page, bare);
  assert.equal((await state(page)).question, 'Question');
  assert.equal(await page.textContent('#lbTitle'), '');
  await page.click('#lbContent .quiz-opt-btn >> nth=0');
  assert.deepEqual((await state(page)).feedback, ['quiz-feedback correct', 'Correct!']);
  await page.click('#quizContinue');
  await openQuiz(page, bare + 1);
  assert.equal((await state(page)).question, 'Labelled');
  await page.click('#lbContent .quiz-opt-btn >> nth=1');
  assert.deepEqual((await state(page)).feedback, ['quiz-feedback incorrect', 'Incorrect.']);
  course.viewer.expectNoErrors();
});

test('re-opening an answered quiz shows it afresh, and the new answer replaces the result', async () => {
  const page = await course.viewer.show(course.served.urls.quizzes);
  await openQuiz(page, single);
  await page.click('#lbContent .quiz-opt-btn >> nth=1');
  const first = await results(page);
  assert.deepEqual(Object.values(first), [false]);
  await page.keyboard.press('Escape');
  await openQuiz(page, single);
  const fresh = await state(page);
  assert.deepEqual([fresh.options, fresh.feedback, fresh.continueShown], [['-', '-', '-'], null, false]);
  await page.click('#lbContent .quiz-opt-btn >> nth=0');
  assert.deepEqual(await results(page), Object.fromEntries(Object.keys(first).map((id) => [id, true])));

  await openQuiz(page, multiple);
  await page.click('#lbContent .quiz-check-btn');
  await page.click('#quizContinue');
  await openQuiz(page, multiple);
  assert.deepEqual((await state(page)).check, { disabled: false, opacity: '' });
  course.viewer.expectNoErrors();
});

test('every quiz hotspot keeps its own result, under an identity that survives redrawing', async () => {
  const page = await course.viewer.show(course.served.urls.quizzes);
  const ids = await page.$$eval('#pc .quiz-beacon', (els) => els.map((el) => el.dataset.quizId));
  await openQuiz(page, single);
  await page.click('#lbContent .quiz-opt-btn >> nth=0');
  await page.click('#quizContinue');
  // Away and back: the page is drawn anew with the same identities.
  await page.click('#nextBtn');
  const otherId = await page.$eval('#pc .quiz-beacon', (el) => el.dataset.quizId);
  await openQuiz(page, 0);
  await page.click('#lbContent .quiz-opt-btn >> nth=1');
  await page.click('#quizContinue');
  await page.click('#prevBtn');
  assert.deepEqual(await page.$$eval('#pc .quiz-beacon', (els) => els.map((el) => el.dataset.quizId)), ids);
  assert.equal(new Set([...ids, otherId]).size, ids.length + 1);
  assert.deepEqual(await results(page), { [ids[0]]: true, [otherId]: false });
  // The options and the check button carry the identity of their quiz.
  await openQuiz(page, multiple);
  assert.deepEqual(await page.$$eval('#lbContent [data-quiz-id]', (els) => [...new Set(els.map((el) => el.dataset.quizId))]), [ids[multiple]]);
  course.viewer.expectNoErrors();
});
