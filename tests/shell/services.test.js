// The host services as the author meets them in the real window: the native alert and confirm
// dialogs, links that open in the system's default handler, and downloads under free names.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync, readdirSync, statSync } = require('node:fs');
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

  // Starts a download of `bytes` (a text, or a number of zero bytes) named `name`, as the export does.
  const download = (name, bytes) => browser.run(`
    var bytes = arguments[1];
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([typeof bytes === 'number' ? new Uint8Array(bytes) : bytes],
      { type: 'application/zip' }));
    link.download = arguments[0];
    link.click();`, name, bytes);

  // One look at the file: none when it is not there.
  const contents = (name) => {
    try {
      return readFileSync(join(home.downloads, name), 'utf8');
    } catch (error) {
      if (error.code === 'ENOENT') return undefined;
      throw error;
    }
  };

  test('a download lands in the Downloads folder, and a second of the same name beside it', async () => {
    await download('Course.zip', 'the first course');
    await until('the first download', () => contents('Course.zip') === 'the first course');
    await download('Course.zip', 'the second course');
    await until('the second download', () => contents('Course (1).zip') === 'the second course');
    assert.equal(contents('Course.zip'), 'the first course');
    assert.deepEqual(readdirSync(home.downloads).sort(), ['Course (1).zip', 'Course.zip']);
  });

  // A name that is free for a moment could be taken by a second download of the same name, which
  // the first would then write over; a name that holds half a file could be opened or uploaded.
  test('the name of a download holds its empty reservation until the whole file takes its place', async () => {
    const size = 40 * 1024 * 1024;
    const file = join(home.downloads, 'Large course.zip');
    const sizeNow = () => statSync(file, { throwIfNoEntry: false })?.size ?? 'nothing';
    await download('Large course.zip', size);
    await until('the reservation', () => sizeNow() === 0, { every: 1 });
    const seen = new Set();
    await until('the whole download', () => {
      seen.add(sizeNow());
      return seen.has(size);
    }, { every: 1, seen: () => [...seen].join(', ') });
    assert.deepEqual([...seen].filter((looked) => looked !== 0 && looked !== size), []);
    assert.deepEqual(readdirSync(home.downloads).filter((name) => name.startsWith('.')), [], 'no part is left');
  });

  test('a download whose name is too long for the file system lands under a shortened name with its extension', async () => {
    await download(`${'Kurs_'.repeat(60)}.zip`, 'the long course');
    const shortened = `${'Kurs_'.repeat(60).slice(0, 251)}.zip`;
    await until('the long-named download', () => contents(shortened) === 'the long course');
  });
});
