// Helpers for the project-library tests: stored records, a stand-in for the host's bridge, and
// waiting for the project store.
'use strict';

// A stored project record with every member, in the stored order; `fields` override.
function storedRecord(fields = {}) {
  const now = new Date().toISOString();
  return {
    id: 'proj_1', title: 'Course', subtitle: '', slides: [], hotspots: {}, transcripts: {},
    selectedAnimation: 'curl', createdAt: now, updatedAt: now, thumbnail: null, hasMp4Warning: false, ...fields,
  };
}

// Local storage holding `records` as the project list, for openEditor's `storage`.
function storedList(records) {
  return { lessora_projects: JSON.stringify(records) };
}

// Resolves once every save, delete and host write asked for so far has been carried out.
function storeSettled(page) {
  return page.evaluate(async () => {
    for (;;) {
      const queues = [projectStoreQueue, projectsWriteQueue];
      await Promise.all(queues);
      if (queues[0] === projectStoreQueue && queues[1] === projectsWriteQueue) return;
    }
  });
}

// Waits at most `ms` for `promise`; past that, fails saying what it waited for.
function within(ms, what, promise) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${ms} ms for ${what} in vain`)), ms);
  });
  // Once the race is lost, a later failure of the promise is of no interest.
  promise.catch(() => {});
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The message of the next dialog, which is accepted; fails when none comes within `ms`.
function nextDialog(page, what, ms = 10000) {
  let handle;
  const shown = new Promise((resolve) => {
    handle = async (dialog) => {
      resolve(dialog.message());
      await dialog.accept();
    };
    page.once('dialog', handle);
  });
  return within(ms, `a dialog telling ${what}`, shown).finally(() => page.off('dialog', handle));
}

function localProjects(page) {
  return page.evaluate(() => JSON.parse(localStorage.getItem('lessora_projects')));
}

// Which view shows: 'dashboard' or 'editor'.
function shownView(page) {
  return page.evaluate(() => (getComputedStyle(document.getElementById('dashboard')).display === 'block' ? 'dashboard' : 'editor'));
}

function cardTitles(page) {
  return page.$$eval('#dashboard .dash-card-title', (els) => els.map((el) => el.textContent));
}

// A PNG data address of `width` × `height`, drawn in the page.
function pngDataUrl(page, width, height) {
  return page.evaluate(([w, h]) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const g = canvas.getContext('2d');
    g.fillStyle = '#2a7';
    g.fillRect(0, 0, w, h);
    return canvas.toDataURL('image/png');
  }, [width, height]);
}

// The script of a stand-in bridge, for openEditor's `initScript`. It answers the file-system
// commands from `files` (path in the application-data folder to text; `unreadable` lists paths
// that exist but cannot be read), both also in `__bridge`, records every call in `__bridge.calls`,
// holds the commands named in `hold` until `__bridge.release(command)`, and rejects those in
// `fail` with their text.
function standInBridge({ files = {}, unreadable = [], hold = [], fail = {} } = {}) {
  function install(setup) {
    const appData = '/home/author/.local/share/com.lessora.desktop/';
    const folders = new Set();
    const held = {};
    const holding = new Set(setup.hold);
    const bridge = {
      files: setup.files, unreadable: setup.unreadable, calls: [],
      hold: (command) => holding.add(command),
      release: (command) => {
        holding.delete(command);
        (held[command] || []).splice(0).forEach((go) => go());
      },
    };
    const exists = (path) => path in bridge.files || folders.has(path) || bridge.unreadable.includes(path);
    const answer = (cmd, args) => {
      if (setup.fail[cmd]) throw setup.fail[cmd];
      const { path, options } = args;
      if (cmd === 'plugin:fs|read_text_file') {
        if (bridge.unreadable.includes(path)) throw `failed to read file as text at path: ${appData}${path} with error: stream did not contain valid UTF-8`;
        if (!(path in bridge.files)) throw `failed to open file at path: ${appData}${path} with error: No such file or directory`;
        return bridge.files[path];
      }
      if (cmd === 'plugin:fs|exists') return exists(path);
      if (cmd === 'plugin:fs|mkdir') { folders.add(path); return null; }
      if (cmd === 'plugin:fs|write_text_file') {
        if (options.createNew && exists(path)) throw `failed to open file at path: ${appData}${path} with error: File exists`;
        bridge.files[path] = args.contents;
        return null;
      }
      throw `Command ${cmd} not allowed by ACL`;
    };
    const invoke = (cmd, args = {}) => {
      bridge.calls.push({ cmd, args: JSON.parse(JSON.stringify(args)) });
      return new Promise((resolve) => {
        if (holding.has(cmd)) (held[cmd] = held[cmd] || []).push(resolve);
        else resolve();
      }).then(() => new Promise((resolve, reject) => {
        // Answers come later than the call, as the host's do.
        setTimeout(() => { try { resolve(answer(cmd, args)); } catch (error) { reject(error); } }, 0);
      }));
    };
    Object.defineProperty(window, '__HOST_INTERNALS__', { value: Object.freeze({ invoke }), writable: false, configurable: false });
    window.__bridge = bridge;
  }
  return `(${install})(${JSON.stringify({ files, unreadable, hold, fail })});`;
}

module.exports = {
  storedRecord, storedList, storeSettled, within, nextDialog, localProjects, shownView, cardTitles, pngDataUrl, standInBridge,
};
