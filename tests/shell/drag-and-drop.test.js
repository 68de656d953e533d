// Drags inside the page work in the real window as in a browser: a slide card of the grid and a
// row of the slide-order list, dragged with the pointer by their drag sign onto the first one, move
// their slide there, also when the hand lets go the moment the pointer has come onto a part of that
// card or row (WebKit then tells the page of the pointer by a dragenter alone).
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { until, makeHome, startDriven, theMainWindow, dragWithPointer } = require('./desktop');

describe('drag and drop in the window', () => {
  let home;
  let browser;
  let mainWindow;

  before(async () => {
    home = makeHome();
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
    // The dashboard is drawn again once the projects file has been read.
    await browser.settle('projectStoreQueue');
    await browser.click('.dash-new-btn');
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  const names = () => browser.run('return slides.map(function (s) { return s.name; })');

  for (const { view, step, item, handle, part, partName } of [
    { view: 'the slide grid', step: 1, item: '.slide-card', handle: '.drag-handle' },
    { view: 'the slide-order list', step: 2, item: '.slide-order-item', handle: '.order-drag' },
    { view: 'the slide grid', step: 1, item: '.slide-card', handle: '.drag-handle', part: '.slide-num', partName: 'number' },
    { view: 'the slide-order list', step: 2, item: '.slide-order-item', handle: '.order-drag', part: '.order-thumb',
      partName: 'thumbnail' },
  ]) {
    const letGo = part ? ` and let go as soon as the pointer comes onto its ${partName}` : '';
    test(`the last of four in ${view}, dragged onto the first${letGo}, becomes the first`, async () => {
      await browser.run(`resetAllState();
        ['a', 'b', 'c', 'd'].forEach(function (name, n) {
          var canvas = document.createElement('canvas');
          canvas.width = 160; canvas.height = 90;
          var g = canvas.getContext('2d');
          g.fillStyle = 'hsl(' + n * 90 + ', 60%, 50%)';
          g.fillRect(0, 0, 160, 90);
          addSlide(openCourse, name + '.png', null, canvas.toDataURL('image/png'), '');
        });
        slidesChanged();
        switchStep(arguments[0]);`, step);
      await until(`four items in ${view}`, () => browser.run('return document.querySelectorAll(arguments[0]).length === 4', item));
      await dragWithPointer(browser, mainWindow, `${item}:nth-child(4) ${handle}`, `${item}:nth-child(1)`,
        { letGoOn: part && `${item}:nth-child(1) ${part}` });
      await until('the slide moved', async () => (await names())[0] === 'd.png', { timeout: 30000 });
      assert.deepEqual(await names(), ['d.png', 'a.png', 'b.png', 'c.png']);
    });
  }
});
