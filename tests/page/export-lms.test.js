'use strict';
// A package exported through the button, unpacked as an LMS unpacks it and launched in an LMS frame
// that hosts the scorm-again run-time: the course reports as the viewer's tracking promises.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../harness');
const { serveFolder } = require('../course');
const { lmsHandler, launchInLms } = require('../lms/server');
const { callTrail, assertScorm12 } = require('../lms/scorm-checks');
const { quiz, answerQuiz, nextPage } = require('../lms/learner');
const { seedCourse, exportThroughButton } = require('../export-package');

let browser;
let dir;
before(async () => {
  browser = await launchBrowser();
  dir = mkdtempSync(join(tmpdir(), 'lessora-lms-'));
});
after(async () => {
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
});

// Exports a course with the given step settings and unpacks it into a folder of its own.
async function exportedPackage(name, course, setOptions) {
  const editor = await openEditor(browser);
  try {
    await seedCourse(editor.page, course);
    await setOptions(editor.page);
    const { bytes } = await exportThroughButton(editor.page);
    editor.expectNoErrors();
    writeFileSync(join(dir, `${name}.zip`), bytes);
    execFileSync('unzip', ['-q', `${name}.zip`, '-d', name], { cwd: dir });
    return join(dir, name);
  } finally {
    await editor.context.close();
  }
}

test('launched from its imsmanifest.xml in an LMS frame, the package reports launch, score, pass and finish', async () => {
  const folder = await exportedPackage('gate', { title: 'Gate', animation: 'none', slides: [{ hotspots: [quiz()] }, {}] }, async (page) => {
    await page.check('#scormToggle');
    await page.check('input[name="scormCompletion"][value="lastpage"]');
    await page.check('#scormAssessment');
    await page.fill('#scormPassPercent', '100');
  });
  const server = await serveFolder(folder, { handler: lmsHandler });
  try {
    const launchFile = /<resource [^>]*href="([^"]+)"/.exec(await (await fetch(`${server.url}imsmanifest.xml`)).text())[1];
    const lms = await launchInLms(browser, { server, url: `${server.url}${launchFile}` });
    try {
      const trail = async () => {
        const calls = await lms.calls();
        assertScorm12(calls);
        return callTrail(calls);
      };
      assert.deepEqual(await trail(), ['init', 'get cmi.core.lesson_status', 'get cmi.core.score.raw', 'incomplete', 'commit']);
      await answerQuiz(lms.course, 0);
      await nextPage(lms.course);
      // The gate decides on the last page; a pass is not overwritten with "completed".
      assert.deepEqual((await trail()).slice(5), ['score 100', 'commit', 'passed', 'commit']);
      await lms.page.evaluate(() => document.getElementById('course').remove());
      await lms.page.waitForFunction(() => window.lmsCalls.some((c) => c.name === 'LMSFinish'));
      assert.deepEqual((await trail()).slice(9), ['finish']);
      lms.expectNoErrors();
    } finally {
      await lms.close();
    }
  } finally {
    await server.close();
  }
});
