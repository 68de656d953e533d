// Downloads that cannot be saved: the host names the file, the folder and the system's reason in a
// dialog of its own, and leaves nothing of the file behind. The tests run as root, whom no folder
// refuses, so the program runs without the capability to override file permissions (as a user
// does), in a mount namespace of its own with a 1 MiB file system that fills up midway.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { writeFileSync, readFileSync, readdirSync, existsSync, mkdirSync, symlinkSync, chmodSync, rmSync } = require('node:fs');
const { join } = require('node:path');
const { until, makeHome, startDriven, theMainWindow, windowsTitled, xdotool } = require('./desktop');

const asRoot = process.getuid() === 0;

// The driven program as a user would run it, its standard error kept in `stderr`.
function programAsAUser(home, full, stderr) {
  const script = join(home.root, 'as-a-user.sh');
  const program = process.env.LESSORA_DRIVEN;
  const run = asRoot
    ? `exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=1m tmpfs "$0" && exec setpriv --bounding-set=-dac_override,-dac_read_search "$@"' '${full}' '${program}' "$@"`
    : `exec '${program}' "$@"`;
  writeFileSync(script, `#!/bin/sh\n${run} 2>>'${stderr}'\n`);
  chmodSync(script, 0o755);
  return script;
}

describe('a download that cannot be saved', () => {
  let home;
  let browser;
  let mainWindow;
  let full;
  let stderr;

  before(async () => {
    home = makeHome();
    full = join(home.root, 'full');
    stderr = join(home.root, 'stderr.txt');
    mkdirSync(full);
    browser = await startDriven(home, { program: programAsAUser(home, full, stderr) });
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
  });

  after(async () => {
    await browser?.quit();
    home?.remove();
  });

  const dialog = () => windowsTitled('Lessora').find((id) => id !== mainWindow);
  async function closeDialog() {
    const open = dialog();
    if (!open) return;
    xdotool('windowfocus', '--sync', open);
    xdotool('key', 'Return');
    await until('the dialog closed', () => !dialog());
  }
  const told = () => (existsSync(stderr) ? readFileSync(stderr, 'utf8') : '');
  // The folder as the program sees it, in its own mount namespace.
  const seenByTheProgram = (folder) => join(`/proc/${browser.programPid()}/root`, folder);

  const cases = [
    { name: 'a link to a folder that is not there', reason: 'No such file or directory',
      make: (downloads) => symlinkSync(join(home.root, 'gone'), downloads), left: () => [] },
    { name: 'a plain file', reason: 'Not a directory',
      make: (downloads) => writeFileSync(downloads, 'not a folder'), left: () => [] },
    { name: 'a folder the user cannot write', reason: 'Permission denied',
      make: (downloads) => { mkdirSync(downloads); chmodSync(downloads, 0o555); }, left: () => readdirSync(home.downloads) },
    { name: 'a link to a disk that fills up midway', reason: 'No space left on device', rootOnly: true,
      make: (downloads) => symlinkSync(full, downloads), left: () => readdirSync(seenByTheProgram(full)) },
  ];

  for (const { name, reason, make, left, rootOnly } of cases) {
    test(`Downloads is ${name}`, { skip: rootOnly && !asRoot && 'needs root for its own mount namespace' }, async () => {
      rmSync(home.downloads, { recursive: true, force: true });
      make(home.downloads);
      const toldBefore = told().length;
      try {
        await browser.run(`var link = document.createElement('a');
          link.href = URL.createObjectURL(new Blob([new Uint8Array(4 * 1024 * 1024)], { type: 'application/zip' }));
          link.download = 'Course.zip';
          link.click();`);
        await until('the dialog that tells of it', dialog);
        const message = await until('the message on standard error', () => told().slice(toldBefore).trim());
        assert.ok(message.includes(`The download "Course.zip" could not be saved in the folder "${home.downloads}": ${reason}. `),
          message);
        assert.deepEqual(left(), []);
      } finally {
        await closeDialog();
        rmSync(home.downloads, { recursive: true, force: true });
      }
    });
  }

  test('with the folder back, a download is saved there', async () => {
    mkdirSync(home.downloads, { recursive: true });
    await browser.run(`var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob(['the course'], { type: 'application/zip' }));
      link.download = 'Course.zip';
      link.click();`);
    const file = join(home.downloads, 'Course.zip');
    await until('the download', () => existsSync(file) && readFileSync(file, 'utf8') === 'the course');
    assert.equal(windowsTitled('Lessora').length, 1);
  });
});
