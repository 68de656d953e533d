'use strict';
// The SCORM session ends with one LMSFinish however the learner leaves the course, and nothing
// reaches the LMS after it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { startCourse } = require('../course');
const { lmsHandler, lmsUrl, openLms } = require('../lms/server');
const { callTrail, assertScorm12 } = require('../lms/scorm-checks');
const { quiz, answerQuiz, nextPage } = require('../lms/learner');

let browser;
let served;
before(async () => {
  browser = await launchBrowser();
  served = await startCourse(browser, {
    animation: 'none', slides: [[quiz()], []], handler: lmsHandler,
    scorm: { enabled: true, completion: 'lastpage', assessment: false, passPercent: 80 },
  });
});
after(async () => {
  await served.close();
  await browser.close();
});

const played = ['init', 'get cmi.core.lesson_status', 'get cmi.core.score.raw', 'incomplete', 'commit', 'score 100',
  'commit', 'completed', 'commit'];

async function finishedCalls(lms) {
  for (let tries = 0; tries < 100; tries++) {
    const calls = await lms.calls();
    if (calls.some((c) => c.name === 'LMSFinish')) {
      // Both leave events have had their turn by now; a second LMSFinish would show.
      await new Promise((done) => setTimeout(done, 300));
      return lms.calls();
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  return lms.calls();
}

const ways = [
  ['navigating the frame elsewhere (beforeunload, then pagehide)', false,
    (lms) => lms.page.evaluate(() => { document.getElementById('course').src = 'about:blank'; })],
  ['the LMS removing the frame (pagehide alone)', false,
    (lms) => lms.page.evaluate(() => document.getElementById('course').remove())],
  ['closing the course\'s own window', true,
    (lms) => lms.courseWindow.close({ runBeforeUnload: true })],
];

for (const [way, popup, leave] of ways) {
  test(`leaving by ${way} finishes the session once`, async () => {
    const lms = await openLms(browser, lmsUrl(served.server.origin, served.url, { open: popup }), served.url, { popup });
    try {
      await answerQuiz(lms.course, 0);
      await nextPage(lms.course);
      await leave(lms);
      const calls = await finishedCalls(lms);
      assertScorm12(calls);
      assert.deepEqual(callTrail(calls), [...played, 'finish'], way);
      lms.expectNoErrors();
    } finally {
      await lms.context.close();
    }
  });
}
