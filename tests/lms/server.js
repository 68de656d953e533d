// Serves the LMS fixture pages and the scorm-again run-time beside a course, from the course's own
// loopback server (a handler for course.js's serveFolder), and builds the launch addresses.
'use strict';
const { readFileSync, rmSync } = require('node:fs');
const { join } = require('node:path');
const { routeOutside, recordOutside, openEditor } = require('../harness');
const { generateCourse, writeCourse, serveFolder } = require('../course');

const root = join(__dirname, '..', '..');
const files = {
  '/lms/frame.html': ['tests/lms/frame.html', 'text/html; charset=utf-8'],
  '/lms/relay.html': ['tests/lms/relay.html', 'text/html; charset=utf-8'],
  '/lms/spy.js': ['tests/lms/spy.js', 'text/javascript'],
  '/scorm-again/scorm12.js': ['node_modules/scorm-again/dist/esm/scorm12.js', 'text/javascript'],
};

function lmsHandler(req, res) {
  const file = files[new URL(req.url, 'http://127.0.0.1').pathname];
  if (!file) return false;
  res.writeHead(200, { 'Content-Type': file[1] });
  res.end(readFileSync(join(root, file[0])));
  return true;
}

// The LMS window at `origin` launching `src`. `status` and `score` are the lesson status and raw
// score left by an earlier attempt, `open` launches in a new window.
function lmsUrl(origin, src, { status, score, open } = {}) {
  const query = new URLSearchParams({ src });
  if (status !== undefined) query.set('status', status);
  if (score !== undefined) query.set('score', score);
  if (open) query.set('open', '1');
  return `${origin}/lms/frame.html?${query}`;
}

// `depth` relay frames at `origin` around `src`.
function relayUrl(origin, src, depth = 1, { open } = {}) {
  const query = new URLSearchParams({ depth: String(depth), src });
  if (open) query.set('open', '1');
  return `${origin}/lms/relay.html?${query}`;
}

// Opens the LMS page `url` in a fresh context and waits until the course at `courseUrl` has loaded
// in one of its frames (or, with `popup`, in the window that the #launch button opens, clicked in
// the frame `launcher` names). `calls()` reads the LMS's record of SCORM calls. Page errors of
// every window are collected in `errors`. With `routed: false` nothing is routed, as Playwright's
// routing never sends on a request whose frame is removed while it waits, which a learner's browser
// still sends; the requests that leave loopback are then recorded in `outside`.
async function openLms(browser, url, courseUrl, { popup = false, launcher, routed = true } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const outside = routed ? [] : recordOutside(context);
  if (routed) await routeOutside(context);
  const errors = [];
  context.on('page', (p) => p.on('pageerror', (error) => errors.push(error)));
  const page = await context.newPage();
  await page.goto(url);
  let course;
  let courseWindow = null;
  if (popup) {
    const launchFrame = launcher ? await frameAt(page, launcher) : page.mainFrame();
    [courseWindow] = await Promise.all([context.waitForEvent('page'), launchFrame.locator('#launch').click()]);
    await courseWindow.waitForLoadState('load');
    course = courseWindow.mainFrame();
  } else {
    course = await frameAt(page, courseUrl);
  }
  await course.locator('#pageInfo').waitFor({ state: 'attached' });
  return {
    context, page, course, courseWindow, errors, outside, close: () => context.close(),
    calls: () => page.evaluate(() => window.lmsCalls),
    record: () => page.evaluate(() => window.lmsRecord()),
    expectNoErrors: () => {
      if (errors.length) throw new Error(`page errors:\n${errors.map((e) => e.stack || e.message).join('\n')}`);
    },
  };
}

// Generates the courses of `courses` (a map of names to generateCourse's options; the transition
// "none" unless one is named) in one editor session, and serves each from its own loopback server
// beside the LMS pages. Returns the same names mapped to { server, url }, and `close` for all.
async function serveCourses(browser, courses) {
  const editor = await openEditor(browser);
  const served = {};
  const dirs = [];
  try {
    for (const [name, course] of Object.entries(courses)) {
      const dir = writeCourse(await generateCourse(editor.page, { animation: 'none', ...course }));
      dirs.push(dir);
      const server = await serveFolder(dir, { handler: lmsHandler });
      served[name] = { server, url: `${server.url}index.html` };
    }
    editor.expectNoErrors();
  } finally {
    await editor.context.close();
  }
  served.close = async () => {
    for (const name of Object.keys(courses)) if (served[name]) await served[name].server.close();
    for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
  };
  return served;
}

// Launches a served course in the LMS's frame; `lms` are lmsUrl's options.
function launchInLms(browser, course, lms = {}) {
  return openLms(browser, lmsUrl(course.server.origin, course.url, lms), course.url);
}

// The frame of `page` showing `url`, once it has loaded.
async function frameAt(page, url) {
  for (let tries = 0; tries < 400; tries++) {
    const frame = page.frames().find((f) => f.url() === url);
    if (frame) {
      await frame.waitForLoadState('load');
      return frame;
    }
    await new Promise((done) => setTimeout(done, 25));
  }
  throw new Error(`no frame shows ${url}`);
}

module.exports = { lmsHandler, lmsUrl, relayUrl, serveCourses, openLms, launchInLms };
