'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { createHash } = require('node:crypto');
const { readFileSync } = require('node:fs');
const { join } = require('node:path');
const { root, libraryFiles, launchBrowser, openEditor } = require('../harness');

const head = readFileSync(join(root, 'frontend', 'frame', 'head.html'), 'utf8');
let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

test('every library script carries the digest of the npm package file it names', () => {
  const scripts = [...head.matchAll(/<script src="([^"]+)" integrity="([^"]+)" crossorigin="anonymous"><\/script>/g)];
  assert.equal(scripts.length, 2);
  for (const [, src, integrity] of scripts) {
    const digest = createHash('sha384').update(readFileSync(join(root, libraryFiles[src]))).digest('base64');
    assert.equal(integrity, `sha384-${digest}`, src);
  }
});

test('the libraries load, pass their digests and know the worker address', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  const loaded = await page.evaluate(() => ({
    jszip: typeof JSZip === 'function' && new JSZip().file('a', 'b') !== null,
    pdfjs: window.pdfjsLib && pdfjsLib.version,
    worker: window.pdfjsLib && pdfjsLib.GlobalWorkerOptions.workerSrc,
  }));
  assert.deepEqual(loaded, {
    jszip: true, pdfjs: '3.11.174',
    worker: 'https://cdn.jsdelivr.net/npm/pdfjs-dist@3.11.174/build/pdf.worker.min.js',
  });
  expectNoErrors();
  await context.close();
});

test('a library whose bytes differ from its digest does not run', async () => {
  const tampered = { ...libraryFiles, 'https://cdn.jsdelivr.net/npm/jszip@3.10.1/dist/jszip.min.js': 'node_modules/jszip/dist/jszip.js' };
  const { context, page, expectNoErrors } = await openEditor(browser, { libraries: tampered });
  assert.equal(await page.evaluate(() => typeof window.JSZip), 'undefined');
  assert.equal(await page.evaluate(() => typeof window.pdfjsLib), 'object');
  expectNoErrors();
  await context.close();
});
