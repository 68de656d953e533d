// The window tests' own helpers, on a program that cannot start: a wait that runs out tells how the
// program is doing, and a driven program that ends before its session fails the session at once
// and leaves nothing running.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { readFileSync } = require('node:fs');
const { until, makeHome, startProgram, startDriven } = require('./desktop');

function withoutDisplay(home) {
  delete home.env.DISPLAY;
  delete home.env.WAYLAND_DISPLAY;
  return home;
}

// The commands of this process's children.
function childCommands() {
  return readFileSync(`/proc/${process.pid}/task/${process.pid}/children`, 'utf8').split(' ').filter(Boolean)
    .map((pid) => { try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return ''; } });
}

test('a wait that runs out says what it waited for, what it saw, and how the program ended', async () => {
  const home = withoutDisplay(makeHome());
  try {
    await startProgram(home, { env: home.env }).ended();
    await assert.rejects(until('the sky to fall', () => false, { timeout: 100 }), (error) => {
      assert.match(error.message, /^timed out after 100 ms waiting for the sky to fall; the last check answered false\n/);
      assert.match(error.message, /the program \(pid \d+\) has ended with exit code 101; its last lines on standard error:\n[^]*panicked: Failed to setup app: /);
      return true;
    });
  } finally {
    home.remove();
  }
});

test('a driven program that ends before its session fails it at once, with its exit code, and leaves no driver', async () => {
  const home = withoutDisplay(makeHome());
  try {
    const began = Date.now();
    await assert.rejects(startDriven(home), (error) => {
      assert.match(error.message, /^the driven program ended before WebKitWebDriver made its session\n/);
      assert.match(error.message, /the driven program \(pid \d+\) has ended with exit code 101; its last lines on standard error:\n[^]*panicked: Failed to setup app: /);
      return true;
    });
    assert.ok(Date.now() - began < 60000, `${Date.now() - began} ms`);
    assert.deepEqual(childCommands(), []);
  } finally {
    home.remove();
  }
});
