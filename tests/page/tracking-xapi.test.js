'use strict';
// The course's xAPI statements, received by a stand-in LRS on another loopback port and checked
// with xapi-validation; the order in which the viewer starts the requests is read in the page.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const validateStatement = require('xapi-validation').default;
const { launchBrowser, recordOutside } = require('../harness');
const { serveCourses } = require('../lms/server');
const { startLrs } = require('../lrs');
const { quiz, answerQuiz, nextPage, previousPage } = require('../lms/learner');

const verbs = 'http://adlnet.gov/expapi/verbs/';
const pageExtension = 'http://id.tincanapi.com/extension/page';
const sentAt = '2026-03-02T09:15:30.250Z';
const scormOff = (completion, more = {}) => ({ enabled: false, completion, assessment: false, passPercent: 80, ...more });
const title = 'Safety & <Basics> "One"';
const auth = 'Basic dXNlcjpzM2NyZXQ=';
const secret = 'Basic c2VjcmV0LWtleQ==';

// A loopback port with nothing listening on it.
function freePort() {
  const server = require('node:net').createServer();
  return new Promise((done) => server.listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => done(port));
  }));
}

// Every course of this file, each given the address of the one stand-in LRS (or of none).
function courses(lrs, closedPort) {
  const xapi = (endpoint, key = '') => ({ enabled: true, endpoint, auth: key });
  const threePages = { slides: [[], [], []], scorm: scormOff('lastpage') };
  return {
    statements: { ...threePages, title, xapi: xapi(`${lrs.origin}/xapi/`, auth) },
    noAuth: { slides: [[]], scorm: scormOff('lastpage'), xapi: xapi(`${lrs.origin}/xapi`) },
    open: { slides: [[], []], scorm: scormOff('open'), xapi: xapi(lrs.origin, 'Bearer token') },
    noGate: { slides: [[quiz()], [], []], scorm: scormOff('allpages', { assessment: true }), xapi: xapi(lrs.origin) },
    gate: {
      slides: [[quiz(30, 50), quiz(70, 50)]], xapi: xapi(lrs.origin),
      scorm: { enabled: true, completion: 'open', assessment: true, passPercent: 80 },
    },
    failing: { ...threePages, xapi: xapi(lrs.origin, secret) },
    unreachable: { ...threePages, xapi: xapi(`http://127.0.0.1:${closedPort}`, secret) },
    malformed: { ...threePages, xapi: xapi('http://[not an address', secret) },
    noEndpoint: { slides: [[], []], scorm: scormOff('open'), xapi: xapi('', 'Basic abc') },
    off: { slides: [[], []], scorm: scormOff('open'), xapi: { enabled: false } },
    curl: { ...threePages, animation: 'curl', xapi: xapi(lrs.origin) },
    leaving: { slides: [[]], scorm: scormOff('lastpage'), xapi: xapi(lrs.origin, auth) },
    closing: { ...threePages, xapi: xapi(lrs.origin) },
    // Three statements of some 24 KB at once, at launch: together beyond the browser's 64 KiB quota
    // of kept-alive bodies in flight.
    longTitle: { slides: [[]], title: 'Safety '.repeat(3500), scorm: scormOff('open'), xapi: xapi(lrs.origin) },
    twoHundred: { slides: Array.from({ length: 200 }, () => []), scorm: scormOff('lastpage'), xapi: xapi(lrs.origin) },
    eight: { slides: Array.from({ length: 8 }, () => []), scorm: scormOff('lastpage'), xapi: xapi(lrs.origin) },
    thirty: { slides: Array.from({ length: 30 }, () => []), scorm: scormOff('lastpage'), xapi: xapi(lrs.origin) },
  };
}

let browser;
let lrs;
let served;
before(async () => {
  browser = await launchBrowser();
  lrs = await startLrs();
  served = await serveCourses(browser, courses(lrs, await freePort()));
});
after(async () => {
  await served.close();
  await lrs.close();
  await browser.close();
});

// Records, in the page, each statement's verb and page in the order the viewer starts the requests.
function recordSends() {
  const send = window.fetch;
  window.sentStatements = [];
  window.fetch = function (url, init) {
    try {
      const statement = JSON.parse(init.body);
      const page = statement.result && Object.values(statement.result.extensions)[0];
      window.sentStatements.push(statement.verb.display['en-US'] + (page ? ` ${page}` : ''));
    } catch (e) { window.sentStatements.push('unreadable'); }
    return send.apply(this, arguments);
  };
}

async function openCourse(url, { clock = 'fixed' } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  // No route here: with one, Playwright answers the CORS preflights itself and the LRS would never
  // see them. These courses hold no video, so nothing may leave loopback: checked in `outside`.
  await context.addInitScript(recordSends);
  const page = await context.newPage();
  if (clock === 'fixed') await page.clock.setFixedTime(new Date(sentAt));
  else if (clock === 'manual') await page.clock.install({ time: new Date(sentAt) });
  const errors = [];
  const consoleTexts = [];
  const outside = recordOutside(page);
  page.on('pageerror', (error) => errors.push(error));
  page.on('console', (message) => consoleTexts.push(message.text()));
  await page.goto(url);
  await page.locator('#pageInfo').waitFor({ state: 'attached' });
  // From here on time moves only when the test moves it.
  if (clock === 'manual') await page.clock.pauseAt(new Date(Date.parse(sentAt) + 60000));
  return {
    context, page, errors, consoleTexts,
    sent: () => page.evaluate(() => window.sentStatements),
    close: async () => {
      await context.close();
      assert.deepEqual(outside, [], 'requests that left loopback');
    },
  };
}

// Waits up to `ms` for `done()`; when the time runs out, fails with what the LRS received.
async function untilReceived(what, done, ms) {
  const end = Date.now() + ms;
  while (!done()) {
    if (Date.now() > end) throw new Error(`${what}: after ${ms} ms the LRS had ${JSON.stringify(received())}`);
    await new Promise((wait) => setTimeout(wait, 50));
  }
}

// The address of the course that the running test opens. A request that an earlier test's course
// left waiting in the browser may still reach the LRS later: only statements about this one count.
let courseUrl = null;

function coursePosts() {
  return lrs.requests.filter((r) => r.method === 'POST' && JSON.parse(r.body).object.id === courseUrl);
}

// What the LRS received, as "verb" or "progressed <page>", in the order it arrived.
function received() {
  return coursePosts().map((r) => JSON.parse(r.body))
    .map((s) => `${s.verb.display['en-US']} ${s.result ? s.result.extensions[pageExtension] : ''}`.trim());
}

async function waitForPosts(count) {
  for (let tries = 0; tries < 200 && coursePosts().length < count; tries++) {
    await new Promise((done) => setTimeout(done, 25));
  }
  // A little longer, so that a statement too many would show.
  await new Promise((done) => setTimeout(done, 200));
  return coursePosts();
}

// Runs a course of this file against a fresh LRS record, the LRS answering in `mode`.
async function withCourse(name, run, mode = 'ok') {
  lrs.reset();
  lrs.mode = mode;
  courseUrl = served[name].url;
  await run(served[name], lrs);
}

test('statements are valid xAPI 1.0.3, members in order, posted with the LRS\'s headers', async () => {
  await withCourse('statements', async (course) => {
    const view = await openCourse(course.url);
    await nextPage(view.page);
    await nextPage(view.page);
    await previousPage(view.page);
    await nextPage(view.page);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'progressed 2', 'progressed 3', 'completed',
      'progressed 2', 'progressed 3']);
    const posts = await waitForPosts(7);
    assert.equal(posts.length, 7);
    for (const post of posts) {
      assert.equal(post.url, '/xapi/statements');
      assert.equal(post.headers['content-type'], 'application/json');
      assert.equal(post.headers['x-experience-api-version'], '1.0.3');
      assert.equal(post.headers.authorization, auth);
      const statement = JSON.parse(post.body);
      assert.deepEqual(validateStatement(statement), [], post.body);
      const progressed = statement.verb.display['en-US'] === 'progressed';
      assert.deepEqual(Object.keys(statement), ['actor', 'verb', 'object', 'timestamp', ...(progressed ? ['result'] : [])]);
      assert.deepEqual(Object.keys(statement.actor), ['mbox', 'name']);
      assert.match(statement.actor.mbox, /^mailto:[^@\s]+@[^@\s]+$/);
      assert.equal(statement.actor.name, 'Learner');
      assert.deepEqual(Object.keys(statement.verb), ['id', 'display']);
      assert.equal(statement.verb.id, verbs + statement.verb.display['en-US']);
      assert.deepEqual(statement.object, { id: course.url, definition: { name: { 'en-US': title } } });
      assert.deepEqual(Object.keys(statement.object), ['id', 'definition']);
      assert.equal(statement.timestamp, sentAt);
      if (progressed) {
        assert.deepEqual(Object.keys(statement.result.extensions), [pageExtension]);
        assert.equal(typeof statement.result.extensions[pageExtension], 'number');
      }
    }
    const received = lrs.statements().map((s) => `${s.verb.display['en-US']} ${s.result ? s.result.extensions[pageExtension] : ''}`.trim());
    assert.deepEqual(received.sort(), (await view.sent()).sort());
    for (const statement of lrs.statements()) assert.deepEqual(statement.actor, lrs.statements()[0].actor);
    // Every statement is one request, preflighted because of its headers.
    const preflights = lrs.requests.filter((r) => r.method === 'OPTIONS');
    assert.ok(preflights.length >= 1);
    for (const preflight of preflights) {
      assert.equal(preflight.url, '/xapi/statements');
      assert.deepEqual(preflight.headers['access-control-request-headers'].split(',').sort(),
        ['authorization', 'content-type', 'x-experience-api-version']);
    }
    assert.ok(!view.consoleTexts.some((text) => text.includes('dXNlcjpzM2NyZXQ')), 'the credential is never logged');
    assert.deepEqual(view.errors, []);
    await view.close();
  });
});

test('an empty auth sends no Authorization header; an endpoint without a slash gets one', async () => {
  await withCourse('noAuth', async (course) => {
    const view = await openCourse(course.url);
    const posts = await waitForPosts(3);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'completed']);
    assert.equal(posts.length, 3);
    for (const post of posts) {
      assert.equal(post.url, '/xapi/statements');
      assert.ok(!post.rawHeaders.some((name) => name.toLowerCase() === 'authorization'), post.rawHeaders.join(' '));
    }
    for (const preflight of lrs.requests.filter((r) => r.method === 'OPTIONS')) {
      assert.ok(!preflight.headers['access-control-request-headers'].includes('authorization'));
    }
    assert.deepEqual(view.errors, []);
    await view.close();
  });
});

test('"open" sends "completed" right after "launched", once per launch, and again after a reload', async () => {
  await withCourse('open', async (course) => {
    const view = await openCourse(course.url);
    await nextPage(view.page);
    assert.deepEqual(await view.sent(), ['launched', 'completed', 'progressed 1', 'progressed 2']);
    await view.page.reload();
    await view.page.locator('#pageInfo').waitFor({ state: 'attached' });
    assert.deepEqual(await view.sent(), ['launched', 'completed', 'progressed 1']);
    assert.equal((await waitForPosts(7)).length, 7);
    assert.equal(lrs.statements().filter((s) => s.verb.id === `${verbs}completed`).length, 2);
    await view.close();
  });
});

test('with SCORM off no gate holds "completed" back, whatever the assessment box says', async () => {
  await withCourse('noGate', async (course) => {
    const view = await openCourse(course.url);
    await nextPage(view.page);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'progressed 2']);
    await nextPage(view.page);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'progressed 2', 'progressed 3', 'completed']);
    await view.close();
  });
});

test('with the assessment gate "completed" waits for a passing set of answers', async () => {
  await withCourse('gate', async (course) => {
    // Opened outside an LMS: no SCORM API, yet the gate governs the xAPI completion.
    const view = await openCourse(course.url);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1']);
    await answerQuiz(view.page, 0);
    await answerQuiz(view.page, 1, { right: false });
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1']);
    await answerQuiz(view.page, 1);
    await answerQuiz(view.page, 0);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'completed']);
    assert.deepEqual(view.errors, []);
    await view.close();
  });
});

test('an LRS that refuses, never answers or cannot be reached changes nothing for the learner', async () => {
  const cases = [
    ['refuses', 'failing', 'refuse'],
    ['never answers', 'failing', 'hang'],
    ['cannot be reached', 'unreachable', 'ok'],
    ['has a malformed address', 'malformed', 'ok'],
  ];
  for (const [what, name, mode] of cases) {
    await withCourse(name, async (course) => {
      const view = await openCourse(course.url);
      await nextPage(view.page);
      await nextPage(view.page);
      assert.equal(await view.page.locator('#pageInfo').textContent(), '3 / 3', what);
      await previousPage(view.page);
      await nextPage(view.page);
      const expected = ['launched', 'progressed 1', 'progressed 2', 'progressed 3', 'completed', 'progressed 2', 'progressed 3'];
      // The viewer starts no more requests at once than the six connections the browser opens to the
      // LRS: while those hang, the seventh waits until the first are given up.
      assert.deepEqual(await view.sent(), mode === 'hang' ? expected.slice(0, 6) : expected, what);
      // A refused statement is not sent again.
      if (mode === 'refuse') assert.equal((await waitForPosts(expected.length)).length, expected.length, `${what}: no retries`);
      assert.deepEqual(view.errors, [], what);
      assert.ok(!view.consoleTexts.some((text) => text.includes('c2VjcmV0LWtleQ')), `${what}: the credential is never logged`);
      await view.close();
    }, mode);
  }
});

test('statements started just before the learner leaves still reach the LRS', async () => {
  await withCourse('leaving', async (course) => {
    const view = await openCourse(course.url);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'completed']);
    // The LRS holds each preflight for a second, so all three are still on their way.
    await view.page.goto('about:blank');
    const posts = await waitForPosts(3);
    assert.deepEqual(posts.map((post) => JSON.parse(post.body).verb.display['en-US']).sort(), ['completed', 'launched', 'progressed']);
    await view.close();
  }, 'slow');
});

test('the last page\'s statements still arrive when the learner closes the page right after it', async () => {
  await withCourse('closing', async (course) => {
    const view = await openCourse(course.url);
    // The LRS makes every statement wait a second for its preflight: the learner reads each page
    // until its statement has arrived, then closes the course as soon as the last page shows.
    await untilReceived('the first page', () => received().includes('progressed 1'), 10000);
    await nextPage(view.page);
    await untilReceived('the second page', () => received().includes('progressed 2'), 10000);
    await nextPage(view.page);
    assert.deepEqual((await view.sent()).slice(-2), ['progressed 3', 'completed']);
    await view.page.close();
    await untilReceived('the last page\'s statements', () => received().includes('completed'), 10000);
    assert.deepEqual(received().sort(), ['completed', 'launched', 'progressed 1', 'progressed 2', 'progressed 3']);
    await view.close();
  }, 'slow');
});

test('statements still waiting for a connection when the learner closes the page go out all the same', async () => {
  await withCourse('thirty', async (course) => {
    const view = await openCourse(course.url);
    for (let page = 2; page <= 30; page++) await view.page.keyboard.press('ArrowRight');
    assert.equal(await view.page.locator('#pageInfo').textContent(), '30 / 30');
    // Six are on their way, each answered after 2 s; the other 26 still wait as the page closes.
    assert.ok((await view.sent()).length < 32);
    await view.page.close();
    // Six connections, 2 s a statement: some 11 s for all 32.
    await untilReceived('all 32 statements', () => received().length >= 32, 30000);
    const expected = ['launched', ...Array.from({ length: 30 }, (_, n) => `progressed ${n + 1}`), 'completed'];
    assert.deepEqual(received().sort(), expected.sort());
    await view.close();
  }, 'late');
});

test('statements beyond the browser\'s quota of kept-alive bodies still go out', async () => {
  await withCourse('longTitle', async (course) => {
    const view = await openCourse(course.url);
    assert.deepEqual(await view.sent(), ['launched', 'completed', 'progressed 1']);
    await untilReceived('all three', () => received().length >= 3, 10000);
    assert.deepEqual(received().sort(), ['completed', 'launched', 'progressed 1']);
    assert.deepEqual(view.errors, []);
    await view.close();
  });
});

test('with an LRS that answers after two seconds, 200 pages stepped briskly lose no statement', async () => {
  await withCourse('twoHundred', async (course) => {
    const view = await openCourse(course.url);
    for (let page = 2; page <= 200; page++) await view.page.keyboard.press('ArrowRight');
    assert.equal(await view.page.locator('#pageInfo').textContent(), '200 / 200');
    // The browser opens six connections to the LRS, each answered after 2 s: 202 statements take
    // some 70 s to go out.
    await untilReceived('all 202 statements', () => received().length >= 202, 150000);
    const expected = ['launched', ...Array.from({ length: 200 }, (_, n) => `progressed ${n + 1}`), 'completed'];
    assert.deepEqual(received().sort(), expected.sort());
    assert.deepEqual(view.errors, []);
    await view.close();
  }, 'late');
});

test('an LRS that never answers holds up "completed" only until the hung requests are given up', async () => {
  await withCourse('eight', async (course) => {
    const view = await openCourse(course.url, { clock: 'manual' });
    for (let page = 2; page <= 8; page++) await nextPage(view.page);
    assert.equal(await view.page.locator('#pageInfo').textContent(), '8 / 8');
    // Six requests hang on the six connections; "completed" is the tenth statement.
    await untilReceived('the first six', () => received().length >= 6, 10000);
    assert.ok(!received().includes('completed'));
    // Three of the six are kept alive and stay; the other three are given up after 30 s, and the
    // next three go: the nine statements before "completed" are out of its way after twice 30 s.
    await view.page.clock.runFor(30000);
    await untilReceived('after 30 s', () => received().length >= 9, 10000);
    assert.ok(!received().includes('completed'));
    await view.page.clock.runFor(30000);
    await untilReceived('after 60 s', () => received().includes('completed'), 10000);
    // Nothing given up is sent again.
    const expected = ['launched', ...Array.from({ length: 8 }, (_, n) => `progressed ${n + 1}`), 'completed'];
    assert.deepEqual(received().sort(), [...expected].sort());
    assert.deepEqual(await view.sent(), expected);
    assert.deepEqual(view.errors, []);
    await view.close();
  }, 'hang');
});

test('xAPI without an endpoint, or switched off, sends nothing', async () => {
  for (const name of ['noEndpoint', 'off']) {
    await withCourse(name, async (course) => {
      const view = await openCourse(course.url);
      const posts = [];
      view.page.on('request', (request) => { if (request.method() !== 'GET') posts.push(request.url()); });
      await nextPage(view.page);
      assert.deepEqual(await view.sent(), []);
      assert.deepEqual(posts, []);
      await view.close();
    });
  }
});

test('a page drawn by the curl is reported when its drawing ends; a step during the curl is not', async () => {
  await withCourse('curl', async (course) => {
    const view = await openCourse(course.url, { clock: 'manual' });
    await nextPage(view.page);
    await view.page.clock.runFor(600);
    await nextPage(view.page);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1']);
    await view.page.clock.runFor(50);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'progressed 2']);
    await view.page.clock.runFor(2000);
    assert.deepEqual(await view.sent(), ['launched', 'progressed 1', 'progressed 2']);
    await view.close();
  });
});
