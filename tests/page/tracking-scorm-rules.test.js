'use strict';
// The course's SCORM 1.2 reporting inside an LMS frame that hosts the scorm-again run-time: the
// completion rules, the assessment gate, the score, and the relaunch or review visit of an earlier
// attempt.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { serveCourses, launchInLms } = require('../lms/server');
const { callTrail, assertScorm12 } = require('../lms/scorm-checks');
const { quiz, quizGrid, answerQuiz, nextPage, previousPage, goToPage } = require('../lms/learner');

function scormOptions(completion, more = {}) {
  return { enabled: true, completion, assessment: false, passPercent: 80, ...more };
}

const multiple = {
  ...quiz(), answerType: 'multiple',
  options: [{ text: 'A', correct: true }, { text: 'B', correct: false }, { text: 'C', correct: true }],
};
const scoreCases = [
  { quizzes: 3, answers: [true, true], score: '67' },
  { quizzes: 8, answers: [true], score: '13' },
  { quizzes: 2, answers: [false, false], score: '0' },
  { quizzes: 40, answers: Array(23).fill(true), score: '58' },
];
const passCases = [
  { quizzes: 5, right: 4, passPercent: 80, status: 'passed' },
  { quizzes: 4, right: 3, passPercent: 80, status: 'failed' },
  { quizzes: 8, right: 1, passPercent: 13, status: 'passed' },
  { quizzes: 5, right: 4, passPercent: 0, status: 'passed' },
  { quizzes: 4, right: 3, passPercent: 0, status: 'failed' },
  { quizzes: 2, right: 2, passPercent: 150, status: 'failed' },
  { quizzes: 40, right: 23, passPercent: 58, status: 'passed' },
];
const courses = {
  lastpage: { slides: [[], [], []], scorm: scormOptions('lastpage') },
  onePage: { slides: [[]], scorm: scormOptions('lastpage') },
  allpages: { slides: [[], [], [], []], scorm: scormOptions('allpages') },
  open: { slides: [[], []], scorm: scormOptions('open') },
  // Both quizzes stand at the same spot, on different slides: each keeps its own result.
  gateOpen: { slides: [[quiz()], [quiz()]], scorm: scormOptions('open', { assessment: true }) },
  gateOnePage: { slides: [[quiz(30, 50), quiz(70, 50)]], scorm: scormOptions('lastpage', { assessment: true }) },
  gateLastPage: { slides: [[quiz(30, 50), quiz(70, 50)], []], scorm: scormOptions('lastpage', { assessment: true }) },
  gateNoQuiz: { slides: [[]], scorm: scormOptions('open', { assessment: true }) },
  multiple: { slides: [[multiple]], scorm: scormOptions('open', { assessment: true }) },
  relaunch: { slides: [[], []], scorm: scormOptions('lastpage') },
  review: { slides: [[quiz()], []], scorm: scormOptions('lastpage') },
  scormOff: { slides: [[quiz()], []], scorm: { enabled: false, completion: 'open', assessment: false, passPercent: 80 } },
};
scoreCases.forEach(({ quizzes }, n) => {
  courses[`score${n}`] = { slides: [quizGrid(quizzes), []], scorm: scormOptions('lastpage') };
});
passCases.forEach(({ quizzes, passPercent }, n) => {
  courses[`pass${n}`] = { slides: [quizGrid(quizzes)], scorm: scormOptions('open', { assessment: true, passPercent }) };
});

let browser;
let served;
before(async () => {
  browser = await launchBrowser();
  served = await serveCourses(browser, courses);
});
after(async () => {
  await served.close();
  await browser.close();
});

const launch = ['init', 'get cmi.core.lesson_status', 'get cmi.core.score.raw', 'incomplete', 'commit'];
const completed = ['completed', 'commit'];

// Runs `steps` (learner actions on the course frame, each followed by the trail expected so far).
async function expectTrails(name, steps) {
  const lms = await launchInLms(browser, served[name]);
  try {
    for (const [action, expected] of steps) {
      if (action) await action(lms.course);
      const calls = await lms.calls();
      assertScorm12(calls);
      assert.deepEqual(callTrail(calls), expected);
    }
    lms.expectNoErrors();
  } finally {
    await lms.close();
  }
}

test('"lastpage" completes on the last page and again at each later check there', async () => {
  await expectTrails('lastpage', [
    [null, launch],
    [nextPage, launch],
    [nextPage, [...launch, ...completed]],
    [previousPage, [...launch, ...completed]],
    [nextPage, [...launch, ...completed, ...completed]],
  ]);
});

test('"lastpage" in a one-page course completes with the first page', async () => {
  await expectTrails('onePage', [[null, [...launch, ...completed]]]);
});

test('"allpages" counts the pages shown, not the pages a jump passes over', async () => {
  await expectTrails('allpages', [
    [null, launch],
    [(c) => goToPage(c, 3), launch],
    [(c) => goToPage(c, 1), launch],
    [(c) => goToPage(c, 3), launch],
    [(c) => goToPage(c, 2), [...launch, ...completed]],
  ]);
});

test('"open" completes at launch, and the first page\'s check writes it again', async () => {
  await expectTrails('open', [
    [null, [...launch, ...completed, ...completed]],
    [nextPage, [...launch, ...completed, ...completed, ...completed]],
  ]);
});

test('the assessment gate records the pass and never overwrites it with "completed"', async () => {
  const afterFirst = [...launch, 'score 50', 'commit'];
  const passed = [...afterFirst, 'score 100', 'commit', 'passed', 'commit'];
  await expectTrails('gateOpen', [
    [null, launch],
    [(c) => answerQuiz(c, 0), afterFirst],
    [nextPage, afterFirst],
    [(c) => answerQuiz(c, 0), passed],
    [previousPage, [...passed, 'passed', 'commit']],
  ]);
});

test('a fail holds completion back, and a new answer that passes records the pass', async () => {
  const failed = [...launch, 'score 50', 'commit', 'score 50', 'commit', 'failed', 'commit'];
  await expectTrails('gateOnePage', [
    [(c) => answerQuiz(c, 0), [...launch, 'score 50', 'commit']],
    [(c) => answerQuiz(c, 1, { right: false }), failed],
    [(c) => answerQuiz(c, 1), [...failed, 'score 100', 'commit', 'passed', 'commit']],
  ]);
});

test('with "lastpage" the gate decides only once the last page is shown', async () => {
  const answered = [...launch, 'score 50', 'commit', 'score 100', 'commit'];
  await expectTrails('gateLastPage', [
    [async (c) => { await answerQuiz(c, 0); await answerQuiz(c, 1); }, answered],
    [nextPage, [...answered, 'passed', 'commit']],
  ]);
});

test('an assessment in a course without quizzes does not hold completion back', async () => {
  await expectTrails('gateNoQuiz', [[null, [...launch, ...completed, ...completed]]]);
});

test('the score is the share of right answers, unanswered quizzes counting as wrong', async () => {
  for (const [n, { quizzes, answers, score }] of scoreCases.entries()) {
    const lms = await launchInLms(browser, served[`score${n}`]);
    try {
      for (const [index, right] of answers.entries()) await answerQuiz(lms.course, index, { right });
      const calls = await lms.calls();
      assertScorm12(calls);
      const scores = callTrail(calls).filter((step) => step.startsWith('score '));
      assert.equal(scores.length, answers.length, `${quizzes} quizzes: one score per answer`);
      assert.equal(scores.at(-1), `score ${score}`, `${answers.length} of ${quizzes}`);
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  }
});

test('the pass mark: halves round up, 0 counts as 80, above 100 nobody passes', async () => {
  for (const [n, { quizzes, right, passPercent, status }] of passCases.entries()) {
    const lms = await launchInLms(browser, served[`pass${n}`]);
    try {
      for (let index = 0; index < quizzes; index++) await answerQuiz(lms.course, index, { right: index < right });
      const calls = await lms.calls();
      assertScorm12(calls);
      const trail = callTrail(calls);
      assert.deepEqual(trail.slice(-4), [`score ${Math.floor((200 * right + quizzes) / (2 * quizzes))}`, 'commit', status, 'commit'],
        `${right} of ${quizzes} against ${passPercent}`);
      assert.ok(!trail.includes('completed'));
      assert.equal(trail.filter((s) => s === 'passed' || s === 'failed').length, 1, 'decided once every quiz is answered');
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  }
});

test('"Check Answer" of a multiple-answer quiz reports like a single answer', async () => {
  await expectTrails('multiple', [
    [async (c) => {
      await c.locator('.quiz-beacon').click();
      await c.locator('.quiz-check-label[data-quiz-correct="1"] input').first().check();
      await c.locator('.quiz-check-label[data-quiz-correct="1"] input').last().check();
      await c.locator('.quiz-check-btn').click();
    }, [...launch, 'score 100', 'commit', 'passed', 'commit']],
  ]);
});

test('a relaunch keeps the status of an earlier attempt and marks only a fresh one "incomplete"', async () => {
  const cases = [
    { status: undefined, launch },
    { status: 'not attempted', launch },
    ...['incomplete', 'completed', 'passed', 'failed', 'browsed'].map((status) => ({
      status, launch: ['init', 'get cmi.core.lesson_status', 'get cmi.core.score.raw'],
    })),
  ];
  for (const { status, launch: expected } of cases) {
    const lms = await launchInLms(browser, served.relaunch, { status });
    try {
      const calls = await lms.calls();
      assertScorm12(calls);
      assert.deepEqual(callTrail(calls), expected, `earlier status ${status}`);
      assert.equal(calls[1].result, status || 'not attempted');
      await nextPage(lms.course);
      // "completed" written over "passed" would erase the pass.
      assert.deepEqual(callTrail(await lms.calls()), [...expected, ...(status === 'passed' ? [] : completed)],
        `earlier status ${status}`);
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  }
});

// What the LMS holds when the learner has left, after a launch that found `held` there.
const reviewCases = [
  // The review visits: one quiz answered wrong, then every quiz again with one wrong.
  { held: { status: 'passed', score: '100' }, answers: [[0, false]], statuses: [], scores: ['100'],
    record: { status: 'passed', score: '100' } },
  { held: { status: 'passed', score: '100' }, answers: [[0, true], [1, false]], statuses: [], scores: ['100', '100'],
    record: { status: 'passed', score: '100' } },
  // A pass is confirmed, and a review may raise its score.
  { held: { status: 'passed', score: '50' }, answers: [[0, true], [1, true]], statuses: ['passed'], scores: ['50', '100'],
    record: { status: 'passed', score: '100' } },
  // Without an assessment the last page would write "completed" over the pass.
  { course: 'review', held: { status: 'passed', score: '100' }, answers: [[0, false]], then: nextPage, statuses: [],
    scores: ['100'], record: { status: 'passed', score: '100' } },
  // A fail can still pass; within the launch the pass can turn to "failed" again, and the score
  // follows the answers down to the score held, not below it.
  { held: { status: 'failed', score: '50' }, answers: [[0, true], [1, true], [0, false], [1, false]],
    statuses: ['passed', 'failed', 'failed'], scores: ['50', '100', '50', '50'], record: { status: 'failed', score: '50' } },
  // No score held sets no floor.
  { held: { status: 'failed' }, answers: [[0, false], [1, false]], statuses: ['failed'], scores: ['0', '0'],
    record: { status: 'failed', score: '0' } },
  // A fresh attempt: a pass turns to "failed" at a worse answer.
  { held: {}, answers: [[0, true], [1, true], [1, false]], statuses: ['passed', 'failed'], scores: ['50', '100', '50'],
    record: { status: 'failed', score: '50' } },
];

test('a review visit keeps an earlier pass, and no launch lowers the score the LMS held', async () => {
  for (const { course = 'gateOnePage', held, answers, then, statuses, scores, record } of reviewCases) {
    const what = `${course} holding ${JSON.stringify(held)}, answered ${JSON.stringify(answers)}`;
    const lms = await launchInLms(browser, served[course], held);
    try {
      for (const [index, right] of answers) await answerQuiz(lms.course, index, { right });
      if (then) await then(lms.course);
      await lms.page.evaluate(() => document.getElementById('course').remove());
      await lms.page.waitForFunction(() => window.lmsCalls.some((c) => c.name === 'LMSFinish'));
      assert.deepEqual(await lms.record(), record, what);
      const calls = await lms.calls();
      const trail = callTrail(calls);
      assert.deepEqual(trail.filter((step) => ['passed', 'failed', 'completed'].includes(step)), statuses, what);
      assert.deepEqual(trail.filter((step) => step.startsWith('score ')).map((step) => step.slice(6)), scores, what);
      assertScorm12(calls);
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  }
});

test('with SCORM off the course makes no call to an LMS that offers the API', async () => {
  const lms = await launchInLms(browser, served.scormOff);
  try {
    await answerQuiz(lms.course, 0);
    await nextPage(lms.course);
    assert.deepEqual(await lms.calls(), []);
    lms.expectNoErrors();
  } finally {
    await lms.close();
  }
});
