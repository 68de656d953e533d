// What the page keeps through the host: the projects file on its first run and at full size,
// and its local storage from one run of the program to the next.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync, existsSync } = require('node:fs');
const { join } = require('node:path');
const { until, makeHome, startDriven, windowsTitled, theMainWindow, closeWindow } = require('./desktop');

const projectsFile = 'Lessora/projects.json';
const inAppData = { baseDir: 14 };

// The same 50 MB text in the page and here: project-like JSON with text in several scripts.
const bigTextScript = `
  var unit = '{"id":"proj_1","title":"Küchen­planung – 日本語 ✓","dataUrl":"data:image/png;base64,iVBORw0KGgo"},';
  var big = '[' + unit.repeat(Math.ceil(50 * 1024 * 1024 / unit.length)) + 'null]';`;
const bigText = new Function(`${bigTextScript}; return big;`)();

describe('storage through the host', () => {
  let home;
  let browser;

  before(async () => {
    home = makeHome();
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  const invoke = (command, args) => browser.settle('window.__HOST_INTERNALS__.invoke(args[0], args[1])', command, args);

  test('the first run\'s sequence reaches the projects file in the application-data folder', async () => {
    const file = join(home.appData, projectsFile);
    const first = await invoke('plugin:fs|read_text_file', { path: projectsFile, options: inAppData });
    assert.ok(first.error.startsWith(`failed to open file at path: ${file}`), first.error);
    assert.deepEqual(await invoke('plugin:fs|mkdir', { path: 'Lessora', options: { ...inAppData, recursive: true } }), { value: null });
    const text = JSON.stringify([{ id: 'proj_1', title: 'Première leçon – 第一課' }]);
    assert.deepEqual(await invoke('plugin:fs|write_text_file', { path: projectsFile, contents: text, options: inAppData }), { value: null });
    assert.deepEqual(await invoke('plugin:fs|read_text_file', { path: projectsFile, options: inAppData }), { value: text });
    assert.equal(readFileSync(file, 'utf8'), text);
  });

  test('50 MB of contents are written and read back unchanged', async () => {
    const outcome = await browser.runAsync(`${bigTextScript}
      var done = arguments[arguments.length - 1];
      var invoke = window.__HOST_INTERNALS__.invoke;
      var options = { baseDir: 14 };
      invoke('plugin:fs|write_text_file', { path: ${JSON.stringify(projectsFile)}, contents: big, options: options })
        .then(function () { return invoke('plugin:fs|read_text_file', { path: ${JSON.stringify(projectsFile)}, options: options }); })
        .then(function (back) { done({ length: big.length, same: back === big }); }, function (error) { done({ error: String(error) }); });`);
    assert.deepEqual(outcome, { length: bigText.length, same: true });
    assert.ok(Buffer.byteLength(bigText) >= 50 * 1024 * 1024);
    assert.ok(readFileSync(join(home.appData, projectsFile)).equals(Buffer.from(bigText)));
  });

  test('local storage is still there after the window is closed and the program started again', async () => {
    const marker = `kept-${Date.now()}`;
    await browser.run('localStorage.setItem("lessora_theme", "dark"); localStorage.setItem("lessora_marker", arguments[0]);', marker);
    const id = await theMainWindow();
    closeWindow(id);
    await until('the window to close', () => windowsTitled('Lessora').length === 0);
    await browser.quit();

    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    assert.deepEqual(await browser.run('return [localStorage.getItem("lessora_theme"), localStorage.getItem("lessora_marker")]'),
      ['dark', marker]);
    assert.ok(existsSync(join(home.appData, 'localstorage')) || existsSync(join(home.appData, 'storage')));
  });
});
