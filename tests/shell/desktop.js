// Helpers for the window tests: a throw-away home for the program, the X display (xdotool,
// screenshots), and a small WebKitWebDriver client for the driven build of the program.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, writeFileSync, chmodSync, rmSync, existsSync, readFileSync, readdirSync } = require('node:fs');
const { createServer } = require('node:http');
const { tmpdir } = require('node:os');
const { join } = require('node:path');

const program = process.env.LESSORA_PROGRAM;
const drivenProgram = process.env.LESSORA_DRIVEN;
const sendClose = process.env.LESSORA_SEND_CLOSE;

// Polls `check` until it answers something other than undefined/false/null.
async function until(what, check, { timeout = 60000, every = 50 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value !== undefined && value !== false && value !== null) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, every));
  }
}

// A home of its own with the XDG folders inside it, a Downloads folder, and a stand-in default
// handler for web and mail addresses that writes each address it is given to `opened`.
function makeHome() {
  const root = mkdtempSync(join(tmpdir(), 'lessora-home-'));
  const env = {
    ...process.env,
    HOME: root,
    XDG_DATA_HOME: join(root, '.local/share'),
    XDG_CONFIG_HOME: join(root, '.config'),
    XDG_CACHE_HOME: join(root, '.cache'),
    XDG_STATE_HOME: join(root, '.local/state'),
    GSETTINGS_BACKEND: 'memory',
    // The web process can outlive a closed session by a moment; a shader cache it is still
    // writing then keeps the home from being removed.
    MESA_SHADER_CACHE_DISABLE: 'true',
  };
  const downloads = join(root, 'Downloads');
  const documents = join(root, 'Documents');
  const opened = join(root, 'opened.txt');
  for (const folder of [env.XDG_CONFIG_HOME, env.XDG_CACHE_HOME, join(env.XDG_DATA_HOME, 'applications'), downloads, documents]) {
    mkdirSync(folder, { recursive: true });
  }
  writeFileSync(join(env.XDG_CONFIG_HOME, 'user-dirs.dirs'),
    'XDG_DOWNLOAD_DIR="$HOME/Downloads"\nXDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  const handler = join(root, 'stand-in-opener.sh');
  writeFileSync(handler, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(handler, 0o755);
  writeFileSync(join(env.XDG_DATA_HOME, 'applications', 'lessora-stand-in-opener.desktop'),
    '[Desktop Entry]\nType=Application\nName=Stand-in opener\n' +
    `Exec=${handler} %u\nNoDisplay=true\n` +
    'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;\n');
  writeFileSync(join(env.XDG_CONFIG_HOME, 'mimeapps.list'), '[Default Applications]\n' +
    ['http', 'https', 'mailto'].map((scheme) => `x-scheme-handler/${scheme}=lessora-stand-in-opener.desktop\n`).join(''));
  return {
    root, env, downloads, documents, opened,
    appData: join(env.XDG_DATA_HOME, 'com.lessora.desktop'),
    openedAddresses: () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []),
    // The program may still be writing its caches while it ends.
    remove: () => rmSync(root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 }),
  };
}

function xdotool(...args) {
  try {
    return execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch {
    return '';
  }
}

// Visible top-level windows titled exactly `title`.
function windowsTitled(title) {
  return xdotool('search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean);
}

// The program's one window, once it shows and is alone: its X window id.
async function theMainWindow() {
  const [id] = await until('the window', () => windowsTitled('Lessora').length === 1 && windowsTitled('Lessora'));
  return id;
}

function windowGeometry(id) {
  const values = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n')
    .map((line) => line.split('=')).map(([name, value]) => [name, Number(value)]));
  return { x: values.X, y: values.Y, width: values.WIDTH, height: values.HEIGHT };
}

// Number of distinct colours in a screenshot of the window; a blank window has one.
function screenshotColours(id, file) {
  execFileSync('import', ['-window', id, file]);
  return Number(execFileSync('convert', [file, '-format', '%k', 'info:'], { encoding: 'utf8' }));
}

// Drags with the X pointer, in small steps as a hand does, from the centre of the element `from`
// finds in the window `id` onto the centre of the element `to` finds. The web view's drag and drop
// runs through GTK, which the driver's own pointer never reaches.
async function dragWithPointer(browser, id, from, to) {
  const centre = (selector) => browser.run(`var box = document.querySelector(arguments[0]).getBoundingClientRect();
    return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`, selector);
  const origin = windowGeometry(id);
  const [start, end] = [await centre(from), await centre(to)];
  const at = (x, y) => [String(origin.x + x), String(origin.y + y)];
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  xdotool('mousemove', '--sync', ...at(...start), 'mousedown', '1');
  await pause(200);
  for (let step = 1; step <= 20; step++) {
    xdotool('mousemove', ...at(Math.round(start[0] + ((end[0] - start[0]) * step) / 20), Math.round(start[1] + ((end[1] - start[1]) * step) / 20)));
    await pause(50);
  }
  // A short hover on the target, so that its answer to the drag has come back before the drop.
  for (const nudge of [1, 0, 1, 0]) {
    xdotool('mousemove', ...at(end[0] + nudge, end[1]));
    await pause(200);
  }
  xdotool('mouseup', '1');
}

function closeWindow(id) {
  execFileSync(sendClose, [id]);
}

// Runs the real program (or another build of it) in `home`; `exited` answers { code, stderr } once it has ended.
function startProgram(home, { env = home.env, binary = program } = {}) {
  const child = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve({ code, stderr })));
  return { child, exited };
}

// A loopback server for documents of another origin.
async function serveRemote(pages) {
  const server = createServer((request, response) => {
    const body = pages[request.url.split('?')[0]];
    response.writeHead(body ? 200 : 404, { 'content-type': 'text/html; charset=utf-8' });
    response.end(body || 'not found');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((r) => server.close(r)) };
}

function childPids(pid) {
  return readdirSync(`/proc/${pid}/task`).flatMap((task) => readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8')
    .split(' ').filter(Boolean).map(Number));
}

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => { const { port: free } = probe.address(); probe.close(() => resolve(free)); });
  });
}

// WebKitWebDriver with one session on the driven program (or another build of it). With `target`
// ("127.0.0.1:port"), the driver starts no program but attaches to the driven program that runs
// with its inspector server there (WEBKIT_INSPECTOR_SERVER), as often as sessions end.
async function startDriven(home, { program = drivenProgram, target } = {}) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, ...(target ? [`--target=${target}`] : [])],
    { env: home.env, stdio: 'ignore' });
  const driverEnded = new Promise((resolve) => driver.on('exit', resolve));
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body) => {
    const response = await fetch(base + path, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  };
  await until('WebKitWebDriver', () => fetch(base + '/status').then(() => true, () => false));
  const created = await request('POST', '/session', {
    capabilities: { alwaysMatch: target ? {} : { 'webkitgtk:browserOptions': { binary: program, args: [] } } },
  });
  const session = `/session/${created.sessionId}`;
  const element = async (selector) => {
    const found = await request('POST', `${session}/element`, { using: 'css selector', value: selector });
    return { reference: found, path: `${session}/element/${Object.values(found)[0]}` };
  };
  const browser = {
    navigate: (url) => request('POST', `${session}/url`, { url }),
    url: () => request('GET', `${session}/url`),
    // Runs `script` (a function body) in the current document and answers its result.
    run: (script, ...args) => request('POST', `${session}/execute/sync`, { script, args }),
    // Runs `script` with a last argument `done` that answers the call.
    runAsync: (script, ...args) => request('POST', `${session}/execute/async`, { script, args }),
    // Answers the settled outcome of the promise `expression` gives: { value } or { error }. The
    // expression sees the further arguments as `args`.
    settle: (expression, ...args) => request('POST', `${session}/execute/async`, {
      script: `var args = Array.prototype.slice.call(arguments, 0, -1);
        var done = arguments[arguments.length - 1];
        Promise.resolve().then(function () { return ${expression}; })
          .then(function (value) { done({ value: value === undefined ? null : value }); },
                function (error) { done({ error: String(error) }); });`,
      args,
    }),
    enterFrame: async (selector) => {
      const element = await request('POST', `${session}/element`, { using: 'css selector', value: selector });
      await request('POST', `${session}/frame`, { id: element });
    },
    leaveFrame: () => request('POST', `${session}/frame/parent`, {}),
    // The author's input, as the web view receives it from the driver: a click on the first element
    // `selector` finds; typing into it (into a file input: the files' paths, one a line) or emptying
    // it; a click at (x, y) pixels from its centre.
    click: async (selector) => request('POST', `${(await element(selector)).path}/click`, {}),
    type: async (selector, text) => request('POST', `${(await element(selector)).path}/value`, { text }),
    clear: async (selector) => request('POST', `${(await element(selector)).path}/clear`, {}),
    clickAt: async (selector, x, y) => {
      const origin = (await element(selector)).reference;
      await request('POST', `${session}/actions`, { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', origin, x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
    },
    setTimeouts: (script) => request('POST', `${session}/timeouts`, { script }),
    // The process id of the driven program, which the driver started.
    programPid: () => childPids(driver.pid)[0],
    quit: async () => {
      await request('DELETE', session).catch(() => {});
      driver.kill();
      await driverEnded;
    },
  };
  await browser.setTimeouts(300000);
  return browser;
}

module.exports = {
  until, makeHome, windowsTitled, theMainWindow, windowGeometry, screenshotColours, dragWithPointer, closeWindow, startProgram,
  serveRemote, startDriven, xdotool, freePort, childPids,
};
