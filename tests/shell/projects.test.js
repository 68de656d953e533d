// The project library in the real window: saves reach the projects file in the application-data
// folder and are there after a restart; a projects file that holds no list is kept, and one that is
// not text is left alone until the author moves it away.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const {
  readFileSync, writeFileSync, readdirSync, existsSync, mkdirSync, renameSync, rmSync, lstatSync, readlinkSync, symlinkSync,
} = require('node:fs');
const { join } = require('node:path');
const { until, makeHome, startDriven, windowsTitled, theMainWindow, closeWindow, xdotool } = require('./desktop');

describe('the project library through the host', () => {
  let home;
  let browser;
  const projectsFile = () => join(home.appData, 'Lessora', 'projects.json');

  async function openPage() {
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    // The dashboard is drawn again once the start-up read has settled.
    await browser.settle('projectStoreQueue');
  }

  // The page loaded anew in the same window, which reads the projects file again.
  async function reloadPage() {
    await browser.navigate('lessora://localhost/builder.html');
    await browser.settle('projectStoreQueue');
  }

  async function restart() {
    const id = await theMainWindow();
    closeWindow(id);
    await until('the window to close', () => windowsTitled('Lessora').length === 0);
    await browser.quit();
    await openPage();
  }

  async function saveNewProject(title) {
    await browser.run(`newProject();
      document.getElementById('bookTitle').value = arguments[0];
      var canvas = document.createElement('canvas');
      canvas.width = 640; canvas.height = 360;
      canvas.getContext('2d').fillRect(0, 0, 640, 360);
      addSlide(openCourse, 'first.png', null, canvas.toDataURL('image/png'), 'the first page');
      saveAndExit();`, title);
    await browser.settle('projectStoreQueue.then(function () { return projectsWriteQueue; })');
  }

  const cardTitles = () => browser.run('return [].map.call(document.querySelectorAll(".dash-card-title"), function (el) { return el.textContent; })');

  before(async () => {
    home = makeHome();
    await openPage();
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  test('a save reaches the projects file and is there after a restart', async () => {
    assert.equal(await browser.run('return _isHosted && document.querySelectorAll(".dash-empty").length'), 1);
    await saveNewProject('Kept on disk');
    const [record] = JSON.parse(readFileSync(projectsFile(), 'utf8'));
    assert.deepEqual([record.title, record.slides.length, record.transcripts[record.slides[0].id]], ['Kept on disk', 1, 'the first page']);
    assert.match(record.thumbnail, /^data:image\/jpeg;base64,/);
    assert.equal(await browser.run('return localStorage.getItem("lessora_projects")'), null);

    await restart();
    assert.deepEqual(await cardTitles(), ['Kept on disk']);
    assert.equal(await browser.run('return document.querySelector(".dash-card-thumb img").getAttribute("src")'), record.thumbnail);
  });

  test('a projects file that holds no list is told, kept beside the new one, and not overwritten unseen', async () => {
    const damaged = '[{"id":"proj_1","title":"Half written';
    writeFileSync(projectsFile(), damaged);
    await restart();
    assert.match(await browser.run('return document.querySelector(".dash-notice").textContent'), /could not be read/);
    assert.deepEqual(await cardTitles(), []);
    assert.equal(readFileSync(projectsFile(), 'utf8'), damaged, 'opening the page writes nothing');

    await saveNewProject('After the damage');
    const folder = join(home.appData, 'Lessora');
    const aside = readdirSync(folder).filter((name) => /^projects-unreadable-\d+\.json$/.test(name));
    assert.equal(aside.length, 1);
    assert.equal(readFileSync(join(folder, aside[0]), 'utf8'), damaged);
    assert.deepEqual(JSON.parse(readFileSync(projectsFile(), 'utf8')).map((r) => r.title), ['After the damage']);
    assert.ok(existsSync(projectsFile()));
  });

  test('a projects file that is not text is left as it is; Save & Exit says so, keeps the work, and saves once it is moved away', async () => {
    const unreadable = [
      { what: 'a file with a byte that is not UTF-8', make: (file) => writeFileSync(file, Buffer.from('[{"title":"Caf\xe9"}]', 'latin1')) },
      { what: 'a folder', make: (file) => { mkdirSync(file); writeFileSync(join(file, 'inside.txt'), 'kept'); } },
      { what: 'a FIFO', make: (file) => execFileSync('mkfifo', [file]) },
      {
        what: 'a link out of the permitted folders',
        make: (file) => { writeFileSync(join(home.root, 'elsewhere.json'), '[]'); symlinkSync(join(home.root, 'elsewhere.json'), file); },
      },
    ];
    const movedAway = () => `${projectsFile()}.moved`;
    // What the author would find at `path`, without reading a FIFO or following a link.
    const found = (path) => {
      const status = lstatSync(path);
      if (status.isSymbolicLink()) return `a link to ${readlinkSync(path)}`;
      if (status.isFIFO()) return 'a FIFO';
      return status.isDirectory() ? readdirSync(path) : readFileSync(path);
    };
    for (const { what, make } of unreadable) {
      rmSync(projectsFile(), { recursive: true, force: true });
      rmSync(movedAway(), { recursive: true, force: true });
      make(projectsFile());
      const before = found(projectsFile());
      await browser.run('window.beforeReload = true;');
      await reloadPage();
      assert.equal(await browser.run('return window.beforeReload'), null, 'the page is loaded anew');
      const mainWindow = await theMainWindow();
      assert.match(await browser.run('return document.querySelector(".dash-notice").textContent'),
        new RegExp('^Your saved projects could not be read \\(.*/Lessora/projects\\.json.*\\), so none are listed\\. ' +
          'The projects file Lessora/projects\\.json in the application-data folder is left as it is, and nothing is saved ' +
          'over it: move it out of its folder \\(or rename it\\) to save projects again\\.$'), what);
      await browser.run(`window.alertsShown = [];
        var shown = window.alert;
        window.alert = function (message) { alertsShown.push(String(message)); return shown.apply(this, arguments); };`);

      await saveNewProject('Kept open');
      await until('the alert about the projects file', () => browser.run('return alertsShown.length === 1'), { timeout: 10000 });
      assert.deepEqual(await browser.run('return alertsShown'), ['Your project could not be saved: the projects file ' +
        'Lessora/projects.json in the application-data folder cannot be read, so it is left as it is and nothing is saved ' +
        'over it. Move that file out of its folder (or rename it), then save again. Your project stays open in the editor.'], what);
      assert.deepEqual(await browser.run('return [showingDashboard, document.getElementById("bookTitle").value, slides.length]'),
        [false, 'Kept open', 1], what);
      assert.deepEqual(found(projectsFile()), before, what);
      const dialog = await until('the alert\'s dialog', () => windowsTitled('Lessora').find((id) => id !== mainWindow), { timeout: 10000 });
      xdotool('windowfocus', '--sync', dialog);
      xdotool('key', 'Escape');
      await until('the alert\'s dialog to close', () => windowsTitled('Lessora').length === 1, { timeout: 10000 });

      renameSync(projectsFile(), movedAway());
      await browser.run('saveAndExit();');
      await browser.settle('projectStoreQueue.then(function () { return projectsWriteQueue; })');
      assert.deepEqual(JSON.parse(readFileSync(projectsFile(), 'utf8')).map((r) => r.title), ['Kept open'], what);
      assert.deepEqual(await cardTitles(), ['Kept open'], what);
      assert.deepEqual(await browser.run('return [showingDashboard, document.querySelectorAll(".dash-notice").length]'), [true, 0], what);
      assert.deepEqual(found(movedAway()), before, what);
    }
  });
});
