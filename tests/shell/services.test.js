// The host services as the author meets them in the real window: the native alert and confirm
// dialogs, links that open in the system's default handler, and downloads under free names.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync, readdirSync, existsSync } = require('node:fs');
const { join } = require('node:path');
const {
  until, makeHome, startDriven, windowsTitled, theMainWindow, windowGeometry, screenshotColours, xdotool,
} = require('./desktop');

describe('the host services', () => {
  let home;
  let browser;
  let mainWindow;

  before(async () => {
    home = makeHome();
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  const dialogWindow = () => windowsTitled('Lessora').find((id) => id !== mainWindow);

  async function pressInDialog(key) {
    const dialog = await until('the dialog', dialogWindow);
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', key);
    await until('the dialog to close', () => !dialogWindow());
  }

  test('alert returns at once while its dialog, titled Lessora, stays open until Esc', async () => {
    const result = await browser.run(`
      var started = performance.now();
      alert('The course was saved.');
      return { returned: true, elapsed: performance.now() - started };`);
    assert.equal(result.returned, true);
    // The script has finished; the dialog it opened is still waiting for the author.
    const dialog = await until('the dialog', dialogWindow);
    const shape = windowGeometry(dialog);
    assert.ok(shape.width < 1200 && shape.height < 800, JSON.stringify(shape));
    assert.ok(screenshotColours(dialog, join(process.env.LESSORA_TEST_ARTIFACTS || home.root, 'alert.png')) > 2);
    assert.equal(await browser.run('return document.title'), 'Lessora');
    await pressInDialog('Escape');
  });

  test('a 200 KB alert opens in a dialog that fits on the screen and scrolls, and Esc closes it', async () => {
    await browser.run('alert(arguments[0]);', 'A very long message, '.repeat(10000));
    try {
      const shape = windowGeometry(await until('the dialog', dialogWindow));
      assert.ok(shape.width < 1200 && shape.height < 800, JSON.stringify(shape));
      assert.equal(await browser.run('return document.title'), 'Lessora');
    } finally {
      await pressInDialog('Escape');
    }
  });

  test('confirm answers with a promise of the author\'s choice', async () => {
    for (const [key, answer] of [['Return', true], ['Escape', false]]) {
      await browser.run('window.confirmed = confirm("Delete this project?").then(function (yes) { return { yes: yes }; });');
      await pressInDialog(key);
      assert.deepEqual(await browser.settle('window.confirmed'), { value: { yes: answer } }, key);
    }
  });

  test('a link asking for a new window opens in the default handler, an Alt-click does not', async () => {
    const rects = await browser.run(`
      var links = { alt: ['https://example.test/alt-click', '_blank'], blank: ['https://example.test/course?from=lessora', '_blank'],
                    mail: ['mailto:author@example.test', ''] };
      var rects = {};
      Object.keys(links).forEach(function (id, index) {
        var link = document.createElement('a');
        link.id = id; link.href = links[id][0]; link.target = links[id][1]; link.textContent = 'link ' + id;
        link.style.cssText = 'position:fixed;left:40px;top:' + (300 + index * 60) + 'px;padding:10px;z-index:99999;background:#ff0';
        document.body.appendChild(link);
        var box = link.getBoundingClientRect();
        rects[id] = { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };
      });
      return rects;`);
    const origin = windowGeometry(mainWindow);
    const at = (id) => [String(origin.x + rects[id].x), String(origin.y + rects[id].y)];
    xdotool('mousemove', '--sync', ...at('alt'), 'keydown', 'alt', 'click', '1', 'keyup', 'alt');
    xdotool('mousemove', '--sync', ...at('blank'), 'click', '1');
    xdotool('mousemove', '--sync', ...at('mail'), 'keydown', 'ctrl', 'click', '1', 'keyup', 'ctrl');
    // The clicks are handled in order: once the last has reached the handler, so would the Alt-click have.
    await until('the mail link opened', () => home.openedAddresses().length >= 2);
    assert.deepEqual(home.openedAddresses(), ['https://example.test/course?from=lessora', 'mailto:author@example.test']);
    assert.equal(await browser.url(), 'lessora://localhost/builder.html');
  });

  test('a download lands in the Downloads folder, and a second of the same name beside it', async () => {
    const save = (text) => browser.run(`
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([arguments[0]], { type: 'application/zip' }));
      link.download = 'Course.zip';
      link.click();`, text);
    const contents = (name) => {
      const file = join(home.downloads, name);
      return existsSync(file) ? readFileSync(file, 'utf8') : undefined;
    };
    await save('the first course');
    await until('the first download', () => contents('Course.zip') === 'the first course');
    await save('the second course');
    await until('the second download', () => contents('Course (1).zip') === 'the second course');
    assert.equal(contents('Course.zip'), 'the first course');
    assert.deepEqual(readdirSync(home.downloads).sort(), ['Course (1).zip', 'Course.zip']);
  });

  test('a download whose name is too long for the file system lands under a shortened name with its extension', async () => {
    await browser.run(`
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(['the long course'], { type: 'application/zip' }));
      link.download = arguments[0];
      link.click();`, `${'Kurs_'.repeat(60)}.zip`);
    const shortened = `${'Kurs_'.repeat(60).slice(0, 251)}.zip`;
    const file = join(home.downloads, shortened);
    await until('the long-named download', () => existsSync(file) && readFileSync(file, 'utf8') === 'the long course');
  });
});
