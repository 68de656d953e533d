// The web view's process ending under a shown page (killed, as the system's out-of-memory killer
// does): the host says so in its own dialog and loads the page again, with the saved projects.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync } = require('node:fs');
const {
  until, makeHome, startDriven, startProgram, freePort, childPids, theMainWindow, windowsTitled, xdotool,
} = require('./desktop');
const { saveNewProject, dashboardTitles, storedTitles } = require('./editor');

// The program's web processes: its children that run WebKitWebProcess.
function webProcesses(program) {
  return childPids(program).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('WebKitWebProcess');
    } catch {
      return false;
    }
  });
}

// The driver's session ends with the web process, so each session attaches to a program of the
// test's own, which outlives it.
describe('a web process that ends under the page', () => {
  let home;
  let run;
  let target;
  let browser;
  let mainWindow;

  async function attach() {
    browser = await startDriven(home, { target });
    return browser;
  }

  before(async () => {
    home = makeHome();
    target = `127.0.0.1:${await freePort()}`;
    run = startProgram(home, { binary: process.env.LESSORA_DRIVEN, env: { ...home.env, WEBKIT_INSPECTOR_SERVER: target } });
    await attach();
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
    await browser.settle('projectStoreQueue');
  });

  after(async () => {
    await browser?.quit();
    run?.child.kill();
    await run?.exited;
    home?.remove();
  });

  test('is told in a dialog, and the page comes back with the saved projects and a working bridge', async () => {
    await saveNewProject(browser, 'Saved before');
    await browser.run(`newProject(); document.getElementById('bookTitle').value = 'Never saved';`);
    const [killed] = await until('the web process', () => webProcesses(run.child.pid).length === 1 && webProcesses(run.child.pid));
    process.kill(killed, 'SIGKILL');

    const notice = await until('the dialog that tells of it',
      () => windowsTitled('Lessora').find((id) => id !== mainWindow), { every: 200 });
    await browser.quit();
    await attach();
    await until('the dashboard drawn again', () => browser.run(
      'return showingDashboard && document.querySelector(".dash-card-title") !== null'), { every: 200 });
    assert.deepEqual(await dashboardTitles(browser), ['Saved before']);
    assert.notDeepEqual(webProcesses(run.child.pid), [killed]);
    assert.deepEqual(windowsTitled('Lessora').sort(), [mainWindow, notice].sort());

    await saveNewProject(browser, 'Saved after');
    assert.deepEqual(storedTitles(home), ['Saved before', 'Saved after']);
    xdotool('windowfocus', '--sync', notice);
    xdotool('key', 'Return');
    await until('the dialog closed', () => windowsTitled('Lessora').length === 1);
  });
});
