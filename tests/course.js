// Helpers for tests of the exported course: generate index.html with the built editor's own
// generator, write it with its slide images (and video files) into a temporary folder, and serve
// that folder on the loopback address, the way a learner's browser or an LMS would load it.
'use strict';
const http = require('node:http');
const { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync, statSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join, resolve, sep, extname } = require('node:path');
const { before, after } = require('node:test');
const { launchBrowser, openEditor, routeOutside } = require('./harness');

// A hotspot record with every field the export writes; `fields` override the new-hotspot defaults.
function hotspot(fields = {}) {
  return {
    x: 50, y: 50, label: '', type: 'video', videoType: 'youtube', videoSrc: '', videoTitle: '',
    textContent: '', question: '', answerType: 'single',
    options: [{ text: '', correct: false }, { text: '', correct: false }],
    feedbackCorrect: '', feedbackIncorrect: '', ...fields,
  };
}

// Runs the editor's own course mapping and generateViewerHtml on a course whose `slides` are a
// list of hotspot lists (or of slide fields: hotspots, transcript, filename). Slide images are drawn
// on a canvas in the page (400 × 300 PNG, each its own colour), as the editor itself holds them:
// data addresses. A `manifest` given whole (older or hand-made data) is passed on as it stands.
// Returns the document's text and the images map it was given.
async function generateCourse(page, {
  title = 'Course', subtitle = '', slides = [[]], manifest, animation = 'curl', scorm, xapi,
} = {}) {
  const slideFields = slides.map((slide) => (Array.isArray(slide) ? { hotspots: slide } : slide));
  return page.evaluate(({ title, subtitle, slideFields, manifest, animation, scorm, xapi }) => {
    const drawn = (n) => {
      const canvas = document.createElement('canvas');
      canvas.width = 400;
      canvas.height = 300;
      const g = canvas.getContext('2d');
      g.fillStyle = `hsl(${(n * 67) % 360}, 60%, 45%)`;
      g.fillRect(0, 0, 400, 300);
      return canvas.toDataURL('image/png');
    };
    const course = { title, subtitle, animation, slides: [], hotspots: {}, transcripts: {}, videos: [] };
    slideFields.forEach((fields, n) => {
      const id = `s${n + 1}`;
      course.slides.push({ id, name: fields.filename ?? `slide${n + 1}.png`, dataUrl: drawn(n) });
      course.hotspots[id] = fields.hotspots ?? [];
      course.transcripts[id] = fields.transcript ?? '';
    });
    let images = courseImages(course);
    if (manifest) {
      images = {};
      manifest.pages.forEach((p, n) => { images[p.slides[0].index] = drawn(n); });
    }
    const html = generateViewerHtml(title, subtitle, manifest || courseManifest(course), images, animation, scorm, xapi);
    return { html, images };
  }, { title, subtitle, slideFields, manifest: manifest ?? null, animation, scorm: scorm ?? null, xapi: xapi ?? null });
}

// index.html written the plain way, as a whole text at every step: the images map as one JSON text
// with "<" escaped over it, the template filled, line ends and the end trimmed over all of it. It
// uses the editor page's own template and viewer scripts and runs in that page, as the page function
// `plainViewerHtml` that `installPlainViewerHtml(page)` defines; the generator must equal it.
function plainViewerHtml(title, subtitle, manifest, base64Map, animation, scormOpts, xapiOpts) {
  const json = (value) => JSON.stringify(value === undefined ? null : value).replace(/</g, '\\u003c');
  const constants = [
    `var pages = ${json(manifest.pages)};`,
    `var images = ${json(Object.assign({}, base64Map))};`,
    `var anim = ${json(animation)};`,
    `var scorm = ${json(scormOpts || { enabled: false })};`,
    `var xapi = ${json(xapiOpts || { enabled: false })};`,
  ].join('\n');
  const script = [constants, viewerScript, viewerTransitionsScript, viewerPageDotsScript, viewerVideoLinksScript,
    viewerFocusCycleScript, viewerLightboxScript, viewerQuizScript, viewerTrackingScript, viewerLaunch].map((part) => part.trimEnd()).join('\n');
  const styles = [viewerStyles, viewerTransitionStylesForViewer()].map((part) => part.trimEnd()).join('\n');
  const heading = escHtml(title || '') + (subtitle ? ` — ${escHtml(subtitle)}` : '');
  const values = { title: escHtml(title || ''), heading, styles, script };
  const html = viewerTemplate.replace(/\{\{(\w+)\}\}/g, (_, name) => values[name]);
  return html.replace(/\r\n?/g, '\n').trimEnd();
}

function installPlainViewerHtml(page) {
  return page.evaluate(`(window.plainViewerHtml = ${plainViewerHtml}, undefined)`);
}

// The five constants at the head of a generated index.html's script element, each
// `var name = <JSON>;` on a line: name to its JSON text and the value it holds.
function viewerConstants(html) {
  const script = html.slice(html.indexOf('<script>') + '<script>'.length, html.indexOf('</script>'));
  const lines = script.split('\n').slice(1, 6);
  return Object.fromEntries(lines.map((line) => {
    const [, name, json] = /^var (\w+) = (.*);$/.exec(line);
    return [name, { json, value: JSON.parse(json) }];
  }));
}

// Writes index.html, slides/<n>.png for every image and videos/<name> for every entry of `videos`
// (name to text or Buffer) into `dir` (a new temporary folder when none is given).
function writeCourse({ html, images = {}, videos = {}, files = {} }, dir = mkdtempSync(join(tmpdir(), 'lessora-course-'))) {
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'index.html'), html);
  mkdirSync(join(dir, 'slides'), { recursive: true });
  for (const [key, url] of Object.entries(images)) {
    writeFileSync(join(dir, 'slides', `${key}.png`), Buffer.from(url.split(',')[1], 'base64'));
  }
  mkdirSync(join(dir, 'videos'), { recursive: true });
  for (const [name, body] of Object.entries(videos)) writeFileSync(join(dir, 'videos', name), body);
  for (const [name, body] of Object.entries(files)) writeFileSync(join(dir, name), body);
  return dir;
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.json': 'application/json', '.png': 'image/png', '.mp4': 'video/mp4', '.txt': 'text/plain',
};

// Serves `dir` on 127.0.0.1 at a free port. Every request is recorded in `requests` (method, raw
// address, decoded path, headers, body text). `handler(req, res, body)` may answer a request itself
// by returning true (a stand-in LRS, for example); otherwise files of `dir` are served, 404 if none.
function serveFolder(dir, { handler } = {}) {
  const requests = [];
  const root = resolve(dir);
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => {
      const body = Buffer.concat(chunks).toString('utf8');
      let path;
      try { path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname); } catch { path = null; }
      requests.push({ method: req.method, url: req.url, path, headers: req.headers, body });
      if (handler && handler(req, res, body)) return;
      const file = path && resolve(root, `.${path === '/' ? '/index.html' : path}`);
      if (!file || (file !== root && !file.startsWith(root + sep)) || !isFile(file)) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
        return;
      }
      res.writeHead(200, { 'Content-Type': contentTypes[extname(file)] || 'application/octet-stream' });
      res.end(readFileSync(file));
    });
  });
  return new Promise((done) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      done({
        port, requests, origin: `http://127.0.0.1:${port}`, url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((closed) => { server.closeAllConnections(); server.close(closed); }),
      });
    });
  });
}

function isFile(path) {
  try { return statSync(path).isFile(); } catch { return false; }
}

// All in one: generates the course in a fresh editor (closed again), writes it with `videos` and
// `files` into a temporary folder and serves it. `url` opens index.html; `close` stops the server
// and removes the folder.
async function startCourse(browser, { videos, files, handler, ...course } = {}) {
  const editor = await openEditor(browser);
  let generated;
  try {
    generated = await generateCourse(editor.page, course);
    editor.expectNoErrors();
  } finally {
    await editor.context.close();
  }
  const dir = writeCourse({ ...generated, videos, files });
  const server = await serveFolder(dir, { handler });
  return {
    dir, server, html: generated.html, images: generated.images, url: `${server.url}index.html`,
    close: async () => { await server.close(); rmSync(dir, { recursive: true, force: true }); },
  };
}

// Like startCourse for several courses at once, generated in one editor: `courses` maps a folder
// name to a course's options; each is served at `urls[name]` (its index.html) from one server.
async function startCourses(browser, courses, { handler } = {}) {
  const editor = await openEditor(browser);
  const dir = mkdtempSync(join(tmpdir(), 'lessora-courses-'));
  const html = {};
  try {
    for (const [name, { videos, files, ...course }] of Object.entries(courses)) {
      const generated = await generateCourse(editor.page, course);
      writeCourse({ ...generated, videos, files }, join(dir, name));
      html[name] = generated.html;
    }
    editor.expectNoErrors();
  } finally {
    await editor.context.close();
  }
  const server = await serveFolder(dir, { handler });
  const urls = Object.fromEntries(Object.keys(courses).map((name) => [name, `${server.url}${encodeURIComponent(name)}/index.html`]));
  return {
    dir, server, html, urls,
    close: async () => { await server.close(); rmSync(dir, { recursive: true, force: true }); },
  };
}

// Pauses the fake clock a second ahead of the page's time. On a busy machine more than that second
// can pass between reading the time and pausing: then read it again.
async function pauseClockSoon(page) {
  for (;;) {
    const at = await page.evaluate(() => Date.now() + 1000);
    try {
      return await page.clock.pauseAt(at);
    } catch (error) {
      if (!/to the past/.test(error.message)) throw error;
    }
  }
}

// Opens a course address in a fresh context of `browser`, collecting page errors like openEditor.
// With `clock`, the page runs on Playwright's fake clock, paused once the document has loaded; other
// options (a phone's `hasTouch` and `isMobile`) go to the new context.
async function openCourse(browser, url, { viewport = { width: 1280, height: 900 }, initScript, clock, ...contextOptions } = {}) {
  const context = await browser.newContext({ viewport, ...contextOptions });
  await routeOutside(context);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  if (clock) await page.clock.install();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(url);
  // The fake clock stands still from here on; tests move it with page.clock.runFor.
  if (clock) await pauseClockSoon(page);
  const expectNoErrors = () => {
    if (errors.length) throw new Error(`page errors:\n${errors.map((e) => e.stack || e.message).join('\n')}`);
  };
  return { context, page, errors, expectNoErrors };
}

// One viewer tab for many courses (a fresh context per course is slow): `show(url)` loads another
// course into it, forgetting earlier page errors; a fake clock stays installed and paused.
async function openViewer(browser, options) {
  const viewer = await openCourse(browser, 'about:blank', options);
  viewer.show = async (url) => {
    viewer.errors.length = 0;
    await viewer.page.goto(url);
    return viewer.page;
  };
  return viewer;
}

// For a test file: serves `courses` and opens one viewer tab before its tests, and closes both
// after them. The answer's `served` (startCourses) and `viewer` (openViewer) are set once ready.
function viewerOn(courses, options) {
  const course = {};
  let browser;
  before(async () => {
    browser = await launchBrowser();
    course.served = await startCourses(browser, courses);
    course.viewer = await openViewer(browser, options);
  });
  after(async () => {
    await course.viewer.context.close();
    await course.served.close();
    await browser.close();
  });
  return course;
}

module.exports = {
  hotspot, generateCourse, plainViewerHtml, installPlainViewerHtml, viewerConstants, writeCourse, serveFolder, startCourse, startCourses, openCourse, openViewer,
  viewerOn, pauseClockSoon,
};
