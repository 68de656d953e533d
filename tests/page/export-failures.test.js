'use strict';
// An export that cannot finish: the author is told why in plain words, nothing is downloaded, the
// button comes back, and the checklist of the last export that worked stays as it was.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { mkdtempSync, writeFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor, libraryFiles } = require('../harness');
const { seedCourse, exportThroughButton } = require('../export-package');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const failed = (reason) => `The course could not be exported: ${reason} Nothing was downloaded.`;

// Opens the editor, records its alerts and downloads, and seeds a course on the export step.
async function exportEditor(options) {
  const editor = await openEditor(browser, options);
  editor.alerts = [];
  editor.downloads = [];
  editor.page.on('dialog', (dialog) => { editor.alerts.push(dialog.message()); dialog.accept(); });
  editor.page.on('download', (download) => editor.downloads.push(download.suggestedFilename()));
  await seedCourse(editor.page, { title: 'Failing', slides: [{ name: 'one.png' }, { name: 'two.png' }] });
  return editor;
}

// Clicks the button and waits for the export to give up; answers what the step shows then.
async function failingExport({ page, alerts }) {
  const before = alerts.length;
  await page.click('#exportBtn');
  await page.waitForFunction(() => !/Generating/.test(document.getElementById('exportBtn').textContent));
  assert.equal(alerts.length, before + 1, 'one alert');
  return page.evaluate(() => ({
    button: [document.getElementById('exportBtn').disabled, document.getElementById('exportBtn').textContent],
    checklist: [getComputedStyle(document.getElementById('exportChecklist')).display, document.getElementById('exportChecklist').innerHTML],
  }));
}

test('without the ZIP library (no internet when the program started) the author is told so', async () => {
  const libraries = { ...libraryFiles };
  delete libraries['https://cdn.jsdelivr.net/npm/jszip@3.10.1/dist/jszip.min.js'];
  const editor = await exportEditor({ libraries });
  try {
    assert.equal(await editor.page.evaluate(() => typeof JSZip), 'undefined');
    const after = await failingExport(editor);
    assert.deepEqual(editor.alerts, [failed('its ZIP library did not load, which needs an internet connection when the program starts.')]);
    assert.deepEqual(after, { button: [false, 'Export ZIP Package'], checklist: ['none', ''] });
    assert.deepEqual(editor.downloads, []);
    editor.expectNoErrors();
  } finally {
    await editor.context.close();
  }
});

const dir = mkdtempSync(join(tmpdir(), 'lessora-export-'));
after(() => rmSync(dir, { recursive: true, force: true }));

const failures = [
  {
    name: 'a slide image that cannot be read',
    breakIt: (page) => page.evaluate(() => { slides[1].dataUrl = 'data:image/png;base64,@@@'; }),
    reason: 'slide 2 ("two.png") could not be read.',
  },
  {
    name: 'an MP4 file gone from the disk since it was chosen',
    breakIt: async (page) => {
      const path = join(dir, 'clip.mp4');
      writeFileSync(path, 'video');
      await page.evaluate(() => document.body.insertAdjacentHTML('beforeend', '<input type="file" id="picked" hidden>'));
      await page.setInputFiles('#picked', path);
      await page.evaluate(() => { videoFiles['clip.mp4'] = document.getElementById('picked').files[0]; });
      rmSync(path);
    },
    reason: 'the video file "clip.mp4" could not be read; choose it again in its hotspot.',
  },
  {
    name: 'an archive that cannot be generated',
    breakIt: (page) => page.evaluate(() => {
      JSZip.prototype.generateAsync = () => Promise.reject(new RangeError('Array buffer allocation failed'));
    }),
    reason: 'the ZIP archive could not be created.',
  },
];

for (const { name, breakIt, reason } of failures) {
  test(`${name}: told in plain words, nothing downloaded, the checklist of the last export kept`, async () => {
    const editor = await exportEditor();
    try {
      await exportThroughButton(editor.page);
      const checklist = await editor.page.$eval('#exportChecklist', (el) => el.innerHTML);
      await breakIt(editor.page);
      const after = await failingExport(editor);
      assert.deepEqual(editor.alerts, [failed(reason)]);
      assert.deepEqual(after, { button: [false, 'Export ZIP Package'], checklist: ['block', checklist] });
      assert.deepEqual(editor.downloads, ['Failing.zip'], 'only the first export downloaded');
      editor.expectNoErrors();
    } finally {
      await editor.context.close();
    }
  });
}
