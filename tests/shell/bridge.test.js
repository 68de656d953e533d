// The invoke bridge in the real window: present in the app's own documents from their first
// script on, answering and refusing calls with the host's texts, and absent from every document
// of another origin, which can call nothing.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { existsSync } = require('node:fs');
const { join } = require('node:path');
const { until, makeHome, serveRemote, startDriven } = require('./desktop');

const remotePage = `<!doctype html><html><head><meta charset="utf-8"><title>Elsewhere</title></head><body>
<script>
  window.probeAtStart = { bridge: typeof window.__HOST_INTERNALS__, alertIsNative: /\\[native code\\]/.test(String(window.alert)) };
  // The raw message handler is visible to every document; a call through it must still be refused.
  var raw = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.lessoraBridge;
  window.rawAnswer = raw
    ? raw.postMessage(JSON.stringify({ cmd: 'plugin:fs|mkdir', args: { path: 'Remote', options: { baseDir: 14, recursive: true } }, key: '00000000000000000000000000000000' }))
        .then(JSON.parse, function (error) { return { rejected: String(error) }; })
    : Promise.resolve({ noHandler: true });
</script></body></html>`;

describe('the invoke bridge', () => {
  let home;
  let remote;
  let browser;

  before(async () => {
    home = makeHome();
    remote = await serveRemote({ '/remote.html': remotePage });
    browser = await startDriven(home);
  });

  after(async () => {
    await browser?.quit();
    await remote?.close();
    home?.remove();
  });

  test('is there when the page\'s own script starts, cannot be replaced, and answers a call made at once', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    assert.deepEqual(await browser.run('return probeAtStart'), {
      bridge: 'object', writable: false, configurable: false, invoke: 'function', alertIsNative: false,
    });
    assert.equal(await browser.run(`
      var before = window.__HOST_INTERNALS__;
      window.__HOST_INTERNALS__ = {};
      delete window.__HOST_INTERNALS__;
      try { Object.defineProperty(window, '__HOST_INTERNALS__', { value: {} }); } catch (e) {}
      return window.__HOST_INTERNALS__ === before && Object.isFrozen(before);`), true);
    assert.deepEqual(await browser.settle('window.earlyAnswer'), { value: { value: null } });
    assert.ok(existsSync(join(home.appData, 'Lessora')));
  });

  test('the app\'s page is served with the fall-backs, its origin allowed, and a missing document not found', async () => {
    await browser.navigate('lessora://localhost/builder');
    assert.equal(await browser.run('return typeof window.__HOST_INTERNALS__ + " " + document.title'), 'object Lessora');
    const answers = await browser.settle(`Promise.all(['builder.html', 'builder', 'nothing.html'].map(function (path) {
      return fetch('lessora://localhost/' + path).then(function (response) {
        return [path, response.status, response.headers.get('content-type'), response.headers.get('access-control-allow-origin'),
                response.headers.get('content-security-policy')];
      });
    }))`);
    assert.deepEqual(answers.value, [
      ['builder.html', 200, 'text/html', 'lessora://localhost', null],
      ['builder', 200, 'text/html', 'lessora://localhost', null],
      ['nothing.html', 404, 'text/plain', 'lessora://localhost', null],
    ]);
  });

  test('calls are answered or refused with the host\'s texts', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const cases = [
      ['plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } }, { value: null }],
      ['plugin:fs|mkdir', { path: 'Course', options: { baseDir: 6, recursive: true } },
        { error: `forbidden path: ${join(home.documents, 'Course')}` }],
      ['plugin:fs|remove', { path: 'Lessora', options: { baseDir: 14 } }, { error: 'Command plugin:fs|remove not allowed by ACL' }],
      ['plugin:webview|create_webview_window', {}, { error: 'Command plugin:webview|create_webview_window not allowed by ACL' }],
      ['plugin:opener|open_url', { url: 'file:///etc/passwd' }, { error: 'Not allowed to open url file:///etc/passwd' }],
    ];
    for (const [command, args, expected] of cases) {
      assert.deepEqual(await browser.settle('window.__HOST_INTERNALS__.invoke(args[0], args[1])', command, args),
        expected, command);
    }
    const badBase = await browser.settle('window.__HOST_INTERNALS__.invoke("plugin:fs|read_text_file", { path: "x", options: { baseDir: 24 } })');
    assert.match(badBase.error, /options/);
    assert.match(badBase.error, /24/);
    // Even the app's own document is refused without this process's key.
    const keyless = await browser.settle(`window.webkit.messageHandlers.lessoraBridge.postMessage(JSON.stringify(
      { cmd: 'plugin:fs|mkdir', args: { path: 'Keyless', options: { baseDir: 14, recursive: true } } })).then(JSON.parse)`);
    assert.deepEqual(keyless.value, { error: 'Command plugin:fs|mkdir not allowed by ACL' });
    assert.ok(!existsSync(join(home.appData, 'Keyless')));
  });

  test('a page of another origin gets no bridge and can call nothing', async () => {
    await browser.navigate(`${remote.origin}/remote.html`);
    assert.deepEqual(await browser.run('return probeAtStart'), { bridge: 'undefined', alertIsNative: true });
    assert.deepEqual((await browser.settle('window.rawAnswer')).value, { error: 'Command plugin:fs|mkdir not allowed by ACL' });
    assert.ok(!existsSync(join(home.appData, 'Remote')));
  });

  test('a frame of another origin inside the app\'s page gets no bridge and can call nothing', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    await browser.settle(`new Promise(function (resolve) {
      var frame = document.createElement('iframe');
      frame.id = 'remote';
      frame.onload = resolve;
      frame.src = args[0] + '/remote.html';
      document.body.appendChild(frame);
    })`, remote.origin);
    await browser.enterFrame('#remote');
    try {
      assert.deepEqual(await browser.run('return probeAtStart'), { bridge: 'undefined', alertIsNative: true });
      assert.deepEqual((await browser.settle('window.rawAnswer')).value, { error: 'Command plugin:fs|mkdir not allowed by ACL' });
    } finally {
      await browser.leaveFrame();
    }
    assert.ok(!existsSync(join(home.appData, 'Remote')));
    assert.equal(await browser.run('return typeof window.__HOST_INTERNALS__'), 'object');
  });
});
