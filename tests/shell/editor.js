// What the author does in the page, through the driver: a project saved with "Save & Exit", and the
// titles on the dashboard and in the projects file.
'use strict';
const { readFileSync } = require('node:fs');
const { join } = require('node:path');

// Saves a new one-slide project titled `title`, and waits until the projects file holds it.
async function saveNewProject(browser, title) {
  await browser.run(`newProject();
    document.getElementById('bookTitle').value = arguments[0];
    var canvas = document.createElement('canvas');
    canvas.width = 64; canvas.height = 36;
    addSlide('page.png', null, canvas.toDataURL('image/png'), '');
    saveAndExit();`, title);
  await browser.settle('projectStoreQueue.then(function () { return projectsWriteQueue; })');
}

const dashboardTitles = (browser) => browser.run(
  'return [].map.call(document.querySelectorAll(".dash-card-title"), function (el) { return el.textContent; })');

const storedTitles = (home) => JSON.parse(readFileSync(join(home.appData, 'Lessora', 'projects.json'), 'utf8'))
  .map((record) => record.title);

module.exports = { saveNewProject, dashboardTitles, storedTitles };
