'use strict';
// Where the course finds the LMS's SCORM 1.2 API: its own window's parents up to nine levels,
// windows of another origin on the way, and the window that opened it.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser } = require('../harness');
const { startCourse } = require('../course');
const { lmsHandler, lmsUrl, relayUrl, openLms } = require('../lms/server');
const { callTrail, assertScorm12 } = require('../lms/scorm-checks');
const { nextPage } = require('../lms/learner');

let browser;
let served;
before(async () => {
  browser = await launchBrowser();
  served = await startCourse(browser, {
    animation: 'none', slides: [[], []], handler: lmsHandler,
    scorm: { enabled: true, completion: 'lastpage', assessment: false, passPercent: 80 },
  });
});
after(async () => {
  await served.close();
  await browser.close();
});

const launch = ['init', 'get cmi.core.lesson_status', 'get cmi.core.score.raw', 'incomplete', 'commit'];
const origin = () => served.server.origin;
// The same server under another host name: a window of another origin.
const otherOrigin = () => `http://localhost:${served.server.port}`;

// Opens the course through `url`, checks what the LMS recorded at launch and after the last page.
async function expectFound(url, options, found) {
  const lms = await openLms(browser, url, served.url, options);
  try {
    assert.equal(await lms.course.locator('#pageInfo').textContent(), '1 / 2');
    await nextPage(lms.course);
    assert.equal(await lms.course.locator('#pageInfo').textContent(), '2 / 2');
    const calls = await lms.calls();
    assertScorm12(calls);
    assert.deepEqual(callTrail(calls), found ? [...launch, 'completed', 'commit'] : []);
    lms.expectNoErrors();
  } finally {
    await lms.context.close();
  }
}

test('the API of the parent window, and of the ninth window up, is found', async () => {
  await expectFound(lmsUrl(origin(), served.url), {}, true);
  await expectFound(lmsUrl(origin(), relayUrl(origin(), served.url, 8)), {}, true);
});

test('an API ten windows up is out of reach: the course plays without reporting', async () => {
  await expectFound(lmsUrl(origin(), relayUrl(origin(), served.url, 9)), {}, false);
});

test('a frame of another origin between the course and the LMS is passed over without error', async () => {
  await expectFound(lmsUrl(origin(), relayUrl(otherOrigin(), served.url, 1)), {}, true);
  await expectFound(lmsUrl(origin(), relayUrl(otherOrigin(), relayUrl(origin(), served.url, 3), 2)), {}, true);
});

test('an LMS of another origin cannot be reached and does not disturb the course', async () => {
  await expectFound(lmsUrl(otherOrigin(), served.url), {}, false);
});

test('a course in a window of its own finds the API at its opener and above the opener', async () => {
  await expectFound(lmsUrl(origin(), served.url, { open: true }), { popup: true }, true);
  const launcher = relayUrl(origin(), served.url, 1, { open: true });
  await expectFound(lmsUrl(origin(), launcher), { popup: true, launcher }, true);
});
