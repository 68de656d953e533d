// Helpers for the window tests: a throw-away home for the program, the X display (xdotool,
// screenshots read in this process), and a small WebKitWebDriver client for the driven build of the program.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const { mkdtempSync, mkdirSync, writeFileSync, chmodSync, rmSync, existsSync, readFileSync, readdirSync } = require('node:fs');
const { createServer } = require('node:http');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { windowPixels, distinctColours, writePng } = require('./window-pixels');

const program = process.env.LESSORA_PROGRAM;
const drivenProgram = process.env.LESSORA_DRIVEN;
const sendClose = process.env.LESSORA_SEND_CLOSE;

// The programs the helpers started, so that a wait that runs out can say how the last few are doing.
const started = [];

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Answers what `promise` gives, or undefined once `ms` have passed.
async function within(promise, ms) {
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(resolve, ms); });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Keeps the last lines `stream` gives.
function lastLines(stream, count = 20) {
  let text = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => { text = (text + chunk).split('\n').slice(-count - 1).join('\n'); });
  return () => text.trimEnd();
}

function ending({ code, signal }) {
  return signal ? `was ended by ${signal}` : `has ended with exit code ${code}`;
}

function indented(text) {
  return text ? text.split('\n').map((line) => `    ${line}`).join('\n') : '    (nothing)';
}

// What each program that the helpers started is doing, and what it last wrote to standard error.
function programsReport() {
  return started.slice(-3).map((program) => `${program.describe()}; its last lines on standard error:\n${indented(program.stderr())}`)
    .join('\n');
}

// An error that tells `what` failed and how the programs are doing; `what` stays on it by itself.
function failure(what) {
  return Object.assign(new Error(`${what}\n${programsReport()}`), { what });
}

function describeValue(value) {
  if (value === undefined) return 'undefined';
  const text = JSON.stringify(value);
  return text.length > 300 ? `${text.slice(0, 300)}…` : text;
}

// Polls `check` until it answers something other than undefined/false/null. On time-out it tells
// what the last check answered, or what `seen` describes when a bare "false" would tell nothing.
async function until(what, check, { timeout = 60000, every = 50, seen } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value !== undefined && value !== false && value !== null) return value;
    if (Date.now() > end) {
      const saw = seen ? `it saw ${await seen()}` : `the last check answered ${describeValue(value)}`;
      throw failure(`timed out after ${timeout} ms waiting for ${what}; ${saw}`);
    }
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
  // One look at the display: a second could see a window that came or went, or none if xdotool fails.
  return until('the window', () => {
    const ids = windowsTitled('Lessora');
    return ids.length === 1 && ids[0];
  });
}

function windowGeometry(id) {
  const values = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n')
    .map((line) => line.split('=')).map(([name, value]) => [name, Number(value)]));
  return { x: values.X, y: values.Y, width: values.WIDTH, height: values.HEIGHT };
}

// Number of distinct colours in a screenshot of the window, which is kept in `file`; a blank window
// has one.
function screenshotColours(id, file) {
  const image = windowPixels(id);
  writePng(file, image);
  return distinctColours(image);
}

// Drags with the X pointer, as a hand does, from the centre of the element `from` finds in the
// window `id` onto the element `to` finds, and lets go over the centre of `letGoOn` (an element
// inside `to`; `to` itself by default). The web view's drag and drop runs through GTK, which the
// driver's own pointer never reaches. Like an eye, it waits for both elements to lie still, then
// for the page at each step rather than for a time: the drag begun, the pointer seen over `to`, and
// seen over `letGoOn` after the last move. The page sees the pointer over an element by a dragover,
// or by a dragenter alone when the pointer has just come onto it. Until the drag is seen over `to`
// the pointer keeps moving a pixel to and fro, as a hand does: a move made before GTK has taken
// the drag over reaches no one. The button is let go whatever happens.
async function dragWithPointer(browser, id, from, to, { letGoOn = to } = {}) {
  await browser.run(`var selectors = { target: arguments[0], letGoOn: arguments[1] };
    window.pointerDrag = { started: false, seen: { target: 0, letGoOn: 0 } };
    document.addEventListener('dragstart', function () { pointerDrag.started = true; }, true);
    ['dragenter', 'dragover'].forEach(function (type) {
      document.addEventListener(type, function (event) {
        Object.keys(selectors).forEach(function (name) {
          if (event.target.closest && event.target.closest(selectors[name])) pointerDrag.seen[name]++;
        });
      }, true);
    });`, to, letGoOn);
  const seen = (name) => browser.run('return pointerDrag.seen[arguments[0]]', name);
  const centre = async (selector) => {
    await browser.atRest(selector);
    return browser.run(`var box = document.querySelector(arguments[0]).getBoundingClientRect();
      return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)];`, selector);
  };
  const origin = windowGeometry(id);
  const [start, end, release] = [await centre(from), await centre(to), await centre(letGoOn)];
  const at = (x, y) => [String(origin.x + x), String(origin.y + y)];
  xdotool('mousemove', '--sync', ...at(...start), 'mousedown', '1');
  try {
    for (let step = 1; step <= 20; step++) {
      xdotool('mousemove', ...at(Math.round(start[0] + ((end[0] - start[0]) * step) / 20), Math.round(start[1] + ((end[1] - start[1]) * step) / 20)));
      await pause(20);
    }
    await until('the page to begin the drag', () => browser.run('return pointerDrag.started'));
    let nudge = 0;
    await until(`the drag over ${to}`, async () => {
      nudge = 1 - nudge;
      xdotool('mousemove', ...at(end[0] + nudge, end[1]));
      return (await seen('target')) > 0;
    }, { every: 100 });
    if (letGoOn !== to) {
      const before = await seen('letGoOn');
      xdotool('mousemove', ...at(...release));
      await until(`the drag over ${letGoOn}`, async () => (await seen('letGoOn')) > before);
    }
  } finally {
    xdotool('mouseup', '1');
  }
}

function closeWindow(id) {
  execFileSync(sendClose, [id]);
}

// Runs the real program (or another build of it) in `home`; `exited` answers { code, signal, stderr }
// once it has ended, and `ended()` the same within a bound.
function startProgram(home, { env = home.env, binary = program } = {}) {
  const child = spawn(binary, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr += chunk; });
  let result;
  const record = {
    stderr: () => stderr.trimEnd().split('\n').slice(-20).join('\n'),
    describe: () => `the program (pid ${child.pid}) ${result ? ending(result) : 'still runs'}`,
  };
  started.push(record);
  const exited = new Promise((resolve) => child.on('close', (code, signal) => {
    result = { code, signal, stderr };
    resolve(result);
  }));
  const ended = ({ timeout = 60000 } = {}) => until('the program to end', () => result, { timeout, every: 50 });
  return { child, exited, ended };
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
  try {
    return readdirSync(`/proc/${pid}/task`).flatMap((task) => readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8')
      .split(' ').filter(Boolean).map(Number));
  } catch {
    return [];
  }
}

// A process's state letter (Z for one that has ended, unreaped); none once it is gone.
function processState(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0];
  } catch {
    return undefined;
  }
}

const running = (pid) => ![undefined, 'Z'].includes(processState(pid));

// Drivers still running when this process ends (a test failed midway, or never quit) must neither
// keep it alive nor outlive it, nor leave their programs behind.
const liveDrivers = new Set();
process.on('exit', () => {
  for (const driver of liveDrivers) {
    for (const pid of childPids(driver.pid)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* it has just ended */ }
    }
    driver.kill('SIGKILL');
  }
});

// WebDriver commands answer within this, scripts within their own time limit and this.
const commandTimeout = 300000;

function freePort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => { const { port: free } = probe.address(); probe.close(() => resolve(free)); });
  });
}

// What the driven program wrote into `file` as it ended: its exit code and process id; none before.
function drivenExit(file) {
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch (error) {
    if (error.code === 'ENOENT') return undefined;
    throw error;
  }
}

// WebKitWebDriver with one session on the driven program (or another build of it). The program
// writes its exit code and process id into LESSORA_TEST_EXIT_FILE (one in the home unless the test
// names its own).
// Nothing either started is left running once it has quit, or when it cannot make the session.
// With `target` ("127.0.0.1:port"), the driver starts no program but attaches to the driven program
// that runs with its inspector server there (WEBKIT_INSPECTOR_SERVER), as often as sessions end.
async function startDriven(home, { program = drivenProgram, target } = {}) {
  const port = await freePort();
  const exitFile = home.env.LESSORA_TEST_EXIT_FILE || join(home.root, 'driven-exit-code');
  rmSync(exitFile, { force: true });
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, ...(target ? [`--target=${target}`] : [])], {
    env: { ...home.env, LESSORA_TEST_EXIT_FILE: exitFile }, stdio: ['ignore', 'ignore', 'pipe'],
  });
  liveDrivers.add(driver);
  driver.unref();
  driver.stderr.unref();
  let driverEnd;
  const driverEnded = new Promise((resolve) => driver.on('exit', (code, signal) => {
    liveDrivers.delete(driver);
    resolve(driverEnd = { code, signal });
  }));
  const outputClosed = new Promise((resolve) => driver.on('close', resolve));
  let programSeen;
  const programPid = () => {
    programSeen = childPids(driver.pid)[0] || programSeen;
    return programSeen;
  };
  const describeProgram = () => {
    const exit = drivenExit(exitFile);
    const pid = exit?.pid || programPid();
    if (pid && running(pid) && !exit) return `the driven program (pid ${pid}) still runs`;
    const which = pid ? `the driven program (pid ${pid})` : 'no driven program was seen; the last one';
    return exit ? `${which} ${running(pid) ? 'is ending' : 'has ended'} with exit code ${exit.code}`
      : `${which} wrote no exit code (a signal or a crash ended it, or it never started)`;
  };
  // Once stopped, the program is told as it was then: the next session in the home reuses its exit file.
  let programAtStop;
  started.push({
    stderr: lastLines(driver.stderr),
    describe: () => `WebKitWebDriver (pid ${driver.pid}) ${driverEnd ? ending(driverEnd) : 'still runs'}, ${programAtStop || describeProgram()}`,
  });
  // Ends the driver and then what it started, gently first; a program that outlived its driver
  // would leave a second window to the next test.
  const stop = async () => {
    const programs = childPids(driver.pid);
    if (!driverEnd) driver.kill();
    if (!await within(driverEnded, 10000)) driver.kill('SIGKILL');
    await within(driverEnded, 10000);
    const end = Date.now() + 10000;
    while (programs.some(running) && Date.now() < end) await pause(50);
    for (const pid of programs.filter(running)) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* it has just ended */ }
    }
    await within(outputClosed, 10000);
    programAtStop = describeProgram();
  };
  const base = `http://127.0.0.1:${port}`;
  const request = async (method, path, body, timeout = commandTimeout) => {
    let response;
    let answer;
    try {
      response = await fetch(base + path, {
        method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
        signal: AbortSignal.timeout(timeout),
      });
      answer = await response.json();
    } catch (error) {
      const why = ['TimeoutError', 'AbortError'].includes(error.name) ? `no answer within ${timeout} ms`
        : [error.message, error.cause?.message].filter(Boolean).join(': ');
      throw failure(`WebKitWebDriver, ${method} ${path}: ${why}`);
    }
    if (!response.ok) throw new Error(`${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  };
  let scriptTimeout = 300000;
  const script = (path, body) => request('POST', path, body, scriptTimeout + commandTimeout);
  const setTimeouts = async (timeout) => {
    await request('POST', `${session}/timeouts`, { script: timeout });
    scriptTimeout = timeout;
  };
  let session;
  try {
    await until('WebKitWebDriver to listen', () => {
      if (driverEnd) throw failure(`WebKitWebDriver ${ending(driverEnd)} before it listened`);
      return fetch(`${base}/status`, { signal: AbortSignal.timeout(5000) }).then(() => true, () => false);
    });
    // The driver never answers when the program ends before it has connected: that is watched here.
    const created = await new Promise((resolve, reject) => {
      const watch = setInterval(() => {
        const pid = programPid();
        if (drivenExit(exitFile) || (pid && !running(pid))) {
          reject(failure('the driven program ended before WebKitWebDriver made its session'));
        }
      }, 100);
      const options = target ? {} : { 'webkitgtk:browserOptions': { binary: program, args: [] } };
      request('POST', '/session', { capabilities: { alwaysMatch: options } })
        .then(resolve, reject).finally(() => clearInterval(watch));
    });
    session = `/session/${created.sessionId}`;
    await setTimeouts(scriptTimeout);
  } catch (error) {
    await stop();
    // Told again once everything has ended, with all that the programs wrote.
    throw failure(error.what || error.message);
  }
  // The driver finds where an element lies and clicks there a moment later; on a busy machine an
  // entering step or a dialog that grows has moved it by then, and the click misses. So a click
  // waits until its element lies still over two frames and the page's motion has ended, as a
  // user's eye does (endless pulses aside).
  const atRest = (selector) => until(`${selector} to lie still`, () => script(`${session}/execute/async`, {
    script: `var element = document.querySelector(arguments[0]);
      var done = arguments[arguments.length - 1];
      function box() {
        var r = element ? element.getBoundingClientRect() : {};
        return [r.left, r.top, r.width, r.height].join();
      }
      var first = box();
      requestAnimationFrame(function () {
        requestAnimationFrame(function () {
          var moving = document.getAnimations().some(function (a) {
            return a.playState === 'running' && a.effect.getComputedTiming().endTime !== Infinity;
          });
          done(!moving && box() === first);
        });
      });`,
    args: [selector],
  }), { every: 20 });
  const element = async (selector) => {
    const found = await request('POST', `${session}/element`, { using: 'css selector', value: selector });
    return { reference: found, path: `${session}/element/${Object.values(found)[0]}` };
  };
  const browser = {
    navigate: (url) => request('POST', `${session}/url`, { url }),
    url: () => request('GET', `${session}/url`),
    // Runs `script` (a function body) in the current document and answers its result.
    run: (code, ...args) => script(`${session}/execute/sync`, { script: code, args }),
    // Runs `script` with a last argument `done` that answers the call.
    runAsync: (code, ...args) => script(`${session}/execute/async`, { script: code, args }),
    // Answers the settled outcome of the promise `expression` gives: { value } or { error }. The
    // expression sees the further arguments as `args`.
    settle: (expression, ...args) => script(`${session}/execute/async`, {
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
    click: async (selector) => {
      await atRest(selector);
      await request('POST', `${(await element(selector)).path}/click`, {});
    },
    type: async (selector, text) => request('POST', `${(await element(selector)).path}/value`, { text }),
    clear: async (selector) => request('POST', `${(await element(selector)).path}/clear`, {}),
    clickAt: async (selector, x, y) => {
      await atRest(selector);
      const origin = (await element(selector)).reference;
      await request('POST', `${session}/actions`, { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', origin, x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }] }] });
    },
    // Waits until the element `selector` finds lies still and the page's motion has ended.
    atRest,
    setTimeouts,
    // The process id of the driven program, which the driver started.
    programPid,
    quit: async () => {
      await request('DELETE', session).catch(() => {});
      await stop();
    },
  };
  return browser;
}

module.exports = {
  until, makeHome, windowsTitled, theMainWindow, windowGeometry, screenshotColours, dragWithPointer, closeWindow, startProgram,
  serveRemote, startDriven, drivenExit, xdotool, freePort, childPids,
};
