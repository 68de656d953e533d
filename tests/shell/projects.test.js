// The project library in the real window: saves reach the projects file in the application-data
// folder and are there after a restart; a projects file that holds no list is kept.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync, writeFileSync, readdirSync, existsSync } = require('node:fs');
const { join } = require('node:path');
const { until, makeHome, startDriven, windowsTitled, theMainWindow, closeWindow } = require('./desktop');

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
});
