// Shared helpers for the browser tests: Debian's Chromium driven by playwright-core,
// with the outside world replaced by the npm packages' own files.
'use strict';
const { chromium } = require('playwright-core');
const { readFileSync } = require('node:fs');
const { join } = require('node:path');

const root = join(__dirname, '..');
const builtPage = join(root, 'dist', 'builder.html');
// The editor is served on an address of its own so that local storage and CORS behave as on the web.
const pageUrl = 'https://lessora.test/builder.html';

const libraryFiles = {
  'https://cdn.jsdelivr.net/npm/jszip@3.10.1/dist/jszip.min.js': 'node_modules/jszip/dist/jszip.min.js',
  'https://cdn.jsdelivr.net/npm/pdfjs-dist@3.11.174/build/pdf.min.js': 'node_modules/pdfjs-dist/build/pdf.min.js',
  'https://cdn.jsdelivr.net/npm/pdfjs-dist@3.11.174/build/pdf.worker.min.js': 'node_modules/pdfjs-dist/build/pdf.worker.min.js',
};

const launchArgs = ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run'];

function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: launchArgs });
}

function isLoopback(url) {
  const host = new URL(url).hostname;
  return host === '127.0.0.1' || host === 'localhost' || host === '[::1]';
}

// The addresses of the requests of `target` (a context or a page) that leave loopback, as they are made.
function recordOutside(target) {
  const outside = [];
  target.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith('data:') && !isLoopback(url)) outside.push(url);
  });
  return outside;
}

// Answers every request of a context: the editor, the libraries, an empty font sheet, loopback
// servers of the tests; everything else is refused. `offline` refuses the libraries too.
async function routeOutside(context, { offline = false, libraries = libraryFiles } = {}) {
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith('data:') || url.startsWith('blob:')) return route.continue();
    if (url.split('?')[0] === pageUrl) {
      return route.fulfill({ contentType: 'text/html; charset=utf-8', body: readFileSync(builtPage) });
    }
    if (!offline && libraries[url]) {
      return route.fulfill({
        contentType: 'text/javascript', headers: { 'Access-Control-Allow-Origin': '*' },
        body: readFileSync(join(root, libraries[url])),
      });
    }
    if (!offline && new URL(url).hostname === 'fonts.googleapis.com') {
      return route.fulfill({ contentType: 'text/css', headers: { 'Access-Control-Allow-Origin': '*' }, body: '' });
    }
    if (isLoopback(url)) return route.continue();
    return route.abort('blockedbyclient');
  });
}

// Opens the editor in a fresh context, in a new project as "+ New Project" starts it; with
// `onDashboard` the page stays on the dashboard it starts on. `storage` seeds local storage before
// the page's script runs. Every uncaught page error is collected in `errors`; `expectNoErrors`
// fails the test on any.
async function openEditor(browser, {
  storage = {}, viewport = { width: 1280, height: 900 }, offline, libraries, initScript, onDashboard = false,
} = {}) {
  const context = await browser.newContext({ viewport });
  await routeOutside(context, { offline, libraries });
  if (Object.keys(storage).length) {
    await context.addInitScript((entries) => {
      if (location.hostname !== 'lessora.test' || sessionStorage.getItem('__seeded')) return;
      sessionStorage.setItem('__seeded', '1');
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, storage);
  }
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(pageUrl);
  if (!onDashboard) await page.click('#dashboard .dash-new-btn');
  const expectNoErrors = () => {
    if (errors.length) throw new Error(`page errors:\n${errors.map((e) => e.stack || e.message).join('\n')}`);
  };
  return { context, page, errors, expectNoErrors };
}

module.exports = { root, pageUrl, libraryFiles, launchArgs, launchBrowser, routeOutside, recordOutside, openEditor, isLoopback };

// Waits two animation frames, so that a style change and any near-instant transition it starts
// (as under reduced motion) have taken effect before computed styles are read.
function nextFrames(page) {
  return page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

module.exports.nextFrames = nextFrames;
