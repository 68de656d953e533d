// The project store inside the host, with a stand-in bridge in place before the page runs.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { storedRecord, storeSettled, nextDialog, shownView, cardTitles, standInBridge } = require('../projects');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const projectsFile = 'Lessora/projects.json';
const read = { cmd: 'plugin:fs|read_text_file', args: { path: projectsFile, options: { baseDir: 14 } } };
const exists = { cmd: 'plugin:fs|exists', args: { path: projectsFile, options: { baseDir: 14 } } };
const mkdir = { cmd: 'plugin:fs|mkdir', args: { path: 'Lessora', options: { baseDir: 14, recursive: true } } };
const write = (contents) => ({ cmd: 'plugin:fs|write_text_file', args: { path: projectsFile, contents, options: { baseDir: 14 } } });

const alpha = storedRecord({ id: 'proj_1', title: 'Alpha' });
const beta = storedRecord({ id: 'proj_2', title: 'Beta' });

function openHosted(setup, options = {}) {
  return openEditor(browser, { onDashboard: true, initScript: standInBridge(setup), ...options });
}

const bridgeCalls = (page) => page.evaluate(() => __bridge.calls);
const fileText = (page, path = projectsFile) => page.evaluate((p) => __bridge.files[p], path);
const fileTitles = async (page) => JSON.parse(await fileText(page)).map((r) => r.title);
const untilCalls = (page, count) => page.waitForFunction((n) => __bridge.calls.length >= n, count);

async function newProjectSaved(page, title) {
  await page.click('.dash-new-btn');
  await page.fill('#bookTitle', title);
  await page.click('.stepper-actions .btn-secondary');
}

test('first run: the missing file gives the empty state, and the first save makes the folder and the file', async () => {
  const { context, page, expectNoErrors } = await openHosted({});
  await storeSettled(page);
  assert.deepEqual(await bridgeCalls(page), [read, exists]);
  assert.equal(await page.locator('.dash-empty').count(), 1);
  assert.equal(await page.locator('.dash-notice').count(), 0);
  await newProjectSaved(page, 'First course');
  await storeSettled(page);
  const text = await fileText(page);
  assert.deepEqual(await bridgeCalls(page), [read, exists, mkdir, write(text)]);
  const list = JSON.parse(text);
  assert.equal(text, JSON.stringify(list));
  assert.deepEqual(list.map((r) => r.title), ['First course']);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await cardTitles(page), ['First course']);
  assert.equal(await page.evaluate(() => localStorage.getItem('lessora_projects')), null, 'local storage is not written inside the host');
  expectNoErrors();
  await context.close();
});

test('the list is read from the file once and then served from memory', async () => {
  const { context, page, expectNoErrors } = await openHosted({ files: { [projectsFile]: JSON.stringify([alpha, beta]) } });
  await storeSettled(page);
  assert.deepEqual(await cardTitles(page), ['Alpha', 'Beta']);
  await page.evaluate(() => { __bridge.files['Lessora/projects.json'] = '[]'; renderDashboard(); });
  assert.deepEqual(await cardTitles(page), ['Alpha', 'Beta']);
  assert.deepEqual(await bridgeCalls(page), [read]);
  expectNoErrors();
  await context.close();
});

test('a save asked for during the start-up read waits for it and keeps the projects the file held', async () => {
  const { context, page, expectNoErrors } = await openHosted({
    files: { [projectsFile]: JSON.stringify([alpha]) }, hold: ['plugin:fs|read_text_file'],
  });
  await newProjectSaved(page, 'Begun early');
  await page.waitForTimeout(100);
  assert.equal(await shownView(page), 'editor', 'Save & Exit waits for the record to be in the list');
  await page.evaluate(() => __bridge.release('plugin:fs|read_text_file'));
  await storeSettled(page);
  assert.deepEqual(await fileTitles(page), ['Alpha', 'Begun early']);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await cardTitles(page), ['Alpha', 'Begun early']);
  expectNoErrors();
  await context.close();
});

test('writes go one at a time: a delete queued behind a held write is written after it', async () => {
  const { context, page, expectNoErrors } = await openHosted({ files: { [projectsFile]: JSON.stringify([alpha, beta]) } });
  await storeSettled(page);
  await page.evaluate(() => __bridge.hold('plugin:fs|write_text_file'));
  await page.evaluate(() => { deleteProject('proj_1'); deleteProject('proj_2'); });
  await untilCalls(page, 3);
  await page.waitForTimeout(100);
  const writes = async () => (await bridgeCalls(page)).filter((c) => c.cmd === 'plugin:fs|write_text_file').map((c) => JSON.parse(c.args.contents).map((r) => r.id));
  assert.deepEqual(await writes(), [['proj_2']], 'the second write waits for the first to be answered');
  assert.deepEqual(await cardTitles(page), [], 'the dashboard does not wait for the writes');
  await page.evaluate(() => __bridge.release('plugin:fs|write_text_file'));
  await storeSettled(page);
  assert.deepEqual(await writes(), [['proj_2'], []]);
  assert.deepEqual((await bridgeCalls(page)).map((c) => c.cmd), [read.cmd, mkdir.cmd, write('').cmd, mkdir.cmd, write('').cmd]);
  assert.equal(await fileText(page), '[]');
  expectNoErrors();
  await context.close();
});

test('a project deleted while its save waits does not come back', async () => {
  const { context, page, expectNoErrors } = await openHosted({
    files: { [projectsFile]: JSON.stringify([alpha]) }, hold: ['plugin:fs|read_text_file'],
  });
  await newProjectSaved(page, 'Short-lived');
  await page.click('.stepper-actions .btn-danger-text');
  await page.click('#deleteProjectModal .btn-delete-project');
  assert.equal(await shownView(page), 'dashboard');
  await page.evaluate(() => __bridge.release('plugin:fs|read_text_file'));
  await storeSettled(page);
  assert.deepEqual(await fileTitles(page), ['Alpha']);
  assert.deepEqual(await cardTitles(page), ['Alpha']);
  expectNoErrors();
  await context.close();
});

test('a save that finishes late does not throw the author out of a project begun since', async () => {
  const { context, page, expectNoErrors } = await openHosted({ hold: ['plugin:fs|read_text_file'] });
  await newProjectSaved(page, 'Saved late');
  await page.click('#backToDashBtn');
  await page.click('#backModal .btn-danger-text');
  await page.click('.dash-new-btn');
  await page.fill('#bookTitle', 'Begun since');
  await page.evaluate(() => __bridge.release('plugin:fs|read_text_file'));
  await storeSettled(page);
  assert.equal(await shownView(page), 'editor');
  assert.equal(await page.inputValue('#bookTitle'), 'Begun since');
  assert.deepEqual(await fileTitles(page), ['Saved late']);
  expectNoErrors();
  await context.close();
});

test('a second Save & Exit, for a project begun while the first waits, is saved after it', async () => {
  const { context, page, expectNoErrors } = await openHosted({ hold: ['plugin:fs|read_text_file'] });
  await newProjectSaved(page, 'First');
  await page.click('#backToDashBtn');
  await page.click('#backModal .btn-danger-text');
  await newProjectSaved(page, 'Second');
  await page.waitForTimeout(100);
  assert.equal(await shownView(page), 'editor');
  await page.evaluate(() => __bridge.release('plugin:fs|read_text_file'));
  await storeSettled(page);
  assert.equal(await shownView(page), 'dashboard');
  assert.deepEqual(await cardTitles(page), ['First', 'Second']);
  assert.deepEqual(await fileTitles(page), ['First', 'Second']);
  expectNoErrors();
  await context.close();
});

test('a failed write is logged and told to the author; the dashboard keeps the change', async () => {
  const failure = 'failed to write bytes to file at path: /home/author/.local/share/com.lessora.desktop/Lessora/projects.json with error: No space left on device';
  const { context, page, expectNoErrors } = await openHosted({ fail: { 'plugin:fs|write_text_file': failure } });
  const logged = [];
  page.on('console', (message) => { if (message.type() === 'error') logged.push(message.text()); });
  const told = new Promise((resolve) => page.once('dialog', async (dialog) => { resolve(dialog.message()); await dialog.accept(); }));
  await storeSettled(page);
  await newProjectSaved(page, 'Not on disk');
  assert.match(await told, new RegExp(`^Your projects could not be saved to disk: ${failure}`));
  await storeSettled(page);
  assert.deepEqual(logged, [`Failed to save projects to filesystem: ${failure}`]);
  assert.deepEqual(await cardTitles(page), ['Not on disk']);
  expectNoErrors();
  await context.close();
});

test('a projects file that holds no list is told, copied aside before the first write, and never lost', async () => {
  const damaged = '{"id":"proj_1","title":"Cut off';
  const { context, page, expectNoErrors } = await openHosted({ files: { [projectsFile]: damaged } });
  await storeSettled(page);
  assert.match(await page.textContent('.dash-notice'), /could not be read \(it is not JSON: .*\).*a copy is kept before anything new is saved/);
  assert.equal(await page.locator('.dash-empty').count(), 1);
  await newProjectSaved(page, 'After the damage');
  await storeSettled(page);
  const calls = await bridgeCalls(page);
  const aside = calls[2].args.path;
  assert.match(aside, /^Lessora\/projects-unreadable-\d+\.json$/);
  assert.deepEqual(calls.slice(1, 3), [mkdir, {
    cmd: 'plugin:fs|write_text_file', args: { path: aside, contents: damaged, options: { baseDir: 14, createNew: true } },
  }]);
  assert.deepEqual(calls[3], write(await fileText(page)));
  assert.deepEqual(await fileTitles(page), ['After the damage']);
  assert.equal(await fileText(page, aside), damaged);
  assert.match(await page.textContent('.dash-notice'), new RegExp(`kept unchanged in ${aside} in the application-data folder`));
  // Only one copy is made.
  await newProjectSaved(page, 'Second');
  await storeSettled(page);
  assert.equal((await bridgeCalls(page)).filter((c) => c.cmd === write('').cmd && c.args.path !== projectsFile).length, 1);
  expectNoErrors();
  await context.close();
});

test('a projects file that is there but cannot be read is left as it is; Save & Exit says so and keeps the work until it is moved away', async () => {
  // What the author does with the file: moves it away, or puts a good list in its place.
  const cases = [
    { moved: 'away', putBack: null, saved: ['Kept open'] },
    { moved: 'away, and a good list put back', putBack: JSON.stringify([alpha]), saved: ['Alpha', 'Kept open'] },
  ];
  for (const { moved, putBack, saved } of cases) {
    const { context, page, expectNoErrors } = await openHosted({ unreadable: [projectsFile] });
    try {
      await storeSettled(page);
      assert.match(await page.textContent('.dash-notice'), new RegExp('could not be read \\(failed to read file as text at path: .*\\)' +
        '.*The projects file Lessora/projects\\.json in the application-data folder is left as it is, and nothing is saved over it: ' +
        'move it out of its folder \\(or rename it\\) to save projects again\\.'));
      const told = nextDialog(page, 'that the project could not be saved');
      await newProjectSaved(page, 'Kept open');
      assert.equal(await told, 'Your project could not be saved: the projects file Lessora/projects.json in the application-data ' +
        'folder cannot be read, so it is left as it is and nothing is saved over it. Move that file out of its folder (or rename it), ' +
        'then save again. Your project stays open in the editor.');
      await storeSettled(page);
      assert.equal(await shownView(page), 'editor', moved);
      assert.equal(await page.inputValue('#bookTitle'), 'Kept open');
      assert.ok((await bridgeCalls(page)).every((c) => c.cmd !== write('').cmd), 'nothing is written');

      await page.evaluate(([path, text]) => {
        __bridge.unreadable.splice(__bridge.unreadable.indexOf(path), 1);
        if (text !== null) __bridge.files[path] = text;
      }, [projectsFile, putBack]);
      await page.click('.stepper-actions .btn-secondary');
      await storeSettled(page);
      assert.equal(await shownView(page), 'dashboard', moved);
      assert.deepEqual(await fileTitles(page), saved, moved);
      assert.deepEqual(await cardTitles(page), saved, moved);
      assert.equal(await page.locator('.dash-notice').count(), 0, moved);
      expectNoErrors();
    } finally {
      await context.close();
    }
  }
});

test('when the host cannot say whether the file exists, a failed read is not taken for an empty list', async () => {
  const { context, page, expectNoErrors } = await openHosted({ fail: { 'plugin:fs|exists': 'Command plugin:fs|exists not found' } });
  await storeSettled(page);
  assert.equal(await page.locator('.dash-notice').count(), 1);
  assert.equal(await page.evaluate(() => unreadableProjects.text), null);
  expectNoErrors();
  await context.close();
});
