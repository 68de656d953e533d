// The real program under Xvfb: its window, its page, its exit codes.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { join } = require('node:path');
const {
  until, makeHome, theMainWindow, windowGeometry, screenshotColours, closeWindow, startProgram,
} = require('./desktop');

test('the window opens centred, 1200 by 800, titled Lessora, shows the page and closes with exit code 0', async () => {
  const home = makeHome();
  const run = startProgram(home);
  try {
    const id = await theMainWindow();
    const screen = { width: 1400, height: 1000 };
    assert.deepEqual(windowGeometry(id), {
      x: (screen.width - 1200) / 2, y: (screen.height - 800) / 2, width: 1200, height: 800,
    });
    // The page is drawn once its head's libraries have loaded or failed (the tests have no internet).
    const shot = join(process.env.LESSORA_TEST_ARTIFACTS || home.root, 'window.png');
    const colours = await until('the page drawn', () => { const n = screenshotColours(id, shot); return n > 50 && n; },
      { timeout: 180000, every: 250 });
    assert.ok(colours > 50, `${colours} colours in ${shot}`);

    closeWindow(id);
    const { code, stderr } = await run.ended();
    assert.equal(code, 0, stderr);
  } finally {
    run.child.kill();
    home.remove();
  }
});

test('without a display the program ends with "Failed to setup app: " and exit code 101', async () => {
  const home = makeHome();
  const env = { ...home.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const { code, stderr } = await startProgram(home, { env }).ended();
  home.remove();
  assert.equal(code, 101);
  assert.match(stderr, /panicked: Failed to setup app: /);
});
