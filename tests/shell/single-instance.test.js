// One program per store: a second start on the same home hands over to the program already
// running there, or, when that one does not answer, says so; neither touches the first's work.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { until, makeHome, startDriven, startProgram, theMainWindow, windowsTitled, xdotool } = require('./desktop');
const { saveNewProject, storedTitles } = require('./editor');

describe('a second start on the same home', () => {
  let home;
  let browser;
  let mainWindow;

  before(async () => {
    home = makeHome();
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
    await browser.settle('projectStoreQueue');
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  const saveInTheFirst = (title) => saveNewProject(browser, title);

  // A second start that has not ended within the bound is killed, so that it cannot linger.
  async function secondStart(what, whileRunning = async () => {}) {
    const second = startProgram(home);
    let bound;
    try {
      await whileRunning(second);
      const ended = await Promise.race([second.exited, new Promise((resolve) => { bound = setTimeout(resolve, 60000); })]);
      assert.ok(ended, `the second start to end ${what}; it still runs, with ${windowsTitled('Lessora').length} windows titled Lessora`);
      return ended;
    } finally {
      clearTimeout(bound);
      second.child.kill('SIGKILL');
    }
  }

  test('brings the first window to the front and ends; a save in the first then reaches the projects file', async () => {
    await saveInTheFirst('Saved before');
    // The focus goes elsewhere, as when the author works in another program.
    xdotool('windowfocus', '--sync', xdotool('search', '--maxdepth', '1', '--name', '.*').split('\n')[0]);
    assert.notEqual(xdotool('getwindowfocus'), mainWindow);

    const { code, stderr } = await secondStart('after handing over');
    assert.equal(code, 0, stderr);
    assert.deepEqual(windowsTitled('Lessora'), [mainWindow]);
    await until('the first window in front', () => xdotool('getwindowfocus') === mainWindow, { timeout: 10000 });

    await saveInTheFirst('Saved after');
    assert.deepEqual(storedTitles(home), ['Saved before', 'Saved after']);
  });

  test('tells the author that Lessora is already open when the first does not answer, and ends', async () => {
    const first = browser.programPid();
    process.kill(first, 'SIGSTOP');
    let ended;
    try {
      ended = await secondStart('after the author closed its notice', async (second) => {
        const notice = await until('the notice of the second start',
          () => windowsTitled('Lessora').find((id) => id !== mainWindow), { timeout: 60000, every: 200 });
        assert.ok(second.child.exitCode === null, 'the second start waits for its notice to be closed');
        xdotool('windowfocus', '--sync', notice);
        xdotool('key', 'Return');
      });
    } finally {
      process.kill(first, 'SIGCONT');
    }
    assert.equal(ended.code, 0, ended.stderr);
    assert.ok(ended.stderr.includes(`Lessora is already open with the projects in "${home.appData}", and it does not answer`), ended.stderr);

    await saveInTheFirst('Saved at last');
    assert.deepEqual(storedTitles(home), ['Saved before', 'Saved after', 'Saved at last']);
  });
});
