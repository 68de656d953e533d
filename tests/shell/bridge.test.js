// The invoke bridge in the real window: present in the app's own documents from their first
// script on, answering and refusing calls with the host's texts, and absent from every document
// of another origin, which can call nothing.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { existsSync, readFileSync } = require('node:fs');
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

// The bridge's piece sizes: UTF-16 units of a text piece from the page, bytes of an answer's
// piece, and the longest text that travels inside a call's own message.
const pagePiece = 128 * 1024;
const answerPiece = 256 * 1024;
const inlineText = 1024;

// A text given as [unit, count] parts, built the same way here and in the page.
const textOf = (spec) => spec.map(([unit, count]) => unit.repeat(count)).join('');
const makeTextInPage = 'function makeText(spec) { return spec.map(function (part) { return part[0].repeat(part[1]); }).join(""); }';

// What the bridge holds for the page at once: long texts, and their bytes.
const transferCount = 32;
const transferBytes = 512 * 1024 * 1024;

// What any script of a document can take from its bridge: the key and the document's secret, read
// off a call's head as the bridge turns it into text; and raw messages made with them. Every wait
// for an answer is bounded: a call the host never answers would otherwise hold the test until the
// driver's script time-out, and 20 s, over fifty times what the longest of these calls takes alone,
// names the call that hung.
const rawInPage = `
  function invokeSeen(cmd, args) {
    var stringify = JSON.stringify;
    var seen = null;
    JSON.stringify = function (value) {
      if (value && typeof value.key === 'string' && value.call) seen = value;
      return stringify.apply(JSON, arguments);
    };
    try {
      var promise = window.__HOST_INTERNALS__.invoke(cmd, args);
    } finally {
      JSON.stringify = stringify;
    }
    return { id: seen.call, key: seen.key, document: seen.document, promise: promise };
  }
  var secrets = invokeSeen('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } });
  function post(message) { return window.webkit.messageHandlers.lessoraBridge.postMessage(message); }
  function settled(promise) {
    return promise.then(function (value) { return { value: value }; }, function (error) { return { error: String(error) }; });
  }
  function within(what, promise) {
    return Promise.race([promise, new Promise(function (resolve, reject) {
      setTimeout(function () { reject(new Error('no answer within 20 s: ' + what)); }, 20000);
    })]);
  }
  // A call's head: its promise gives the host's answer once the call is answered.
  function head(id, cmd, args, texts) {
    return post(JSON.stringify({ cmd: cmd, args: args, key: secrets.key, call: id, document: secrets.document, texts: texts }))
      .then(JSON.parse);
  }
  function piece(id, text, last) {
    var message = { call: id, key: secrets.key, document: secrets.document, piece: text };
    if (last !== undefined) message.last = last;
    return post(message);
  }
  function pull(id) { return post({ call: id, key: secrets.key, document: secrets.document, pull: true }); }
  // Posts the pieces one after another; answers what the host said to each.
  function pieces(id, texts) {
    return texts.reduce(function (before, text) {
      return before.then(function (said) {
        return settled(piece(id, text)).then(function (answer) { return said.concat([answer.value]); });
      });
    }, Promise.resolve([]));
  }
  function writeArgs(path) { return { path: path, options: { baseDir: 14 } }; }
`;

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
    assert.deepEqual(keyless, { value: { error: 'Command plugin:fs|mkdir not allowed by ACL' } });
    assert.ok(!existsSync(join(home.appData, 'Keyless')));
  });

  test('a page of another origin gets no bridge and can call nothing', async () => {
    await browser.navigate(`${remote.origin}/remote.html`);
    assert.deepEqual(await browser.run('return probeAtStart'), { bridge: 'undefined', alertIsNative: true });
    assert.deepEqual((await browser.settle('window.rawAnswer')).value, { error: 'Command plugin:fs|mkdir not allowed by ACL' });
    assert.ok(!existsSync(join(home.appData, 'Remote')));
  });

  // The probe, with a frame of `src` in it whose element has the id `id`.
  const probeWithFrame = async (id, src) => {
    await browser.navigate('lessora://localhost/probe.html');
    await browser.settle(`new Promise(function (resolve) {
      var frame = document.createElement('iframe');
      frame.id = args[0];
      frame.onload = resolve;
      frame.src = args[1];
      document.body.appendChild(frame);
    })`, id, src);
  };

  test('a frame of another origin inside the app\'s page gets no bridge and can call nothing', async () => {
    await probeWithFrame('remote', `${remote.origin}/remote.html`);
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

  const inAppData = (path) => join(home.appData, path);

  test('texts around the piece sizes, and characters across their boundaries, reach the file and come back unchanged', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const cases = [
      [['a', inlineText]], [['a', inlineText + 1]],
      [['a', pagePiece - 1]], [['a', pagePiece]], [['a', pagePiece + 1]], [['b', 2 * pagePiece + 1]],
      [['a', pagePiece - 1], ['🙂', 3]], [['a', pagePiece - 2], ['🙂', 2]], [['é', pagePiece + 7]],
      [['a', answerPiece - 1], ['é', 2]], [['a', answerPiece - 2], ['日', 2]], [['a', answerPiece - 3], ['🙂', 2]],
      [['a', answerPiece], ['b', 1]],
      [['Küchen­planung – 日本語 ✓ "quoted"\n\\ ', 40000]],
      [['a\u0000', 70000]], [['\u0000', answerPiece + 5]],
    ];
    assert.deepEqual(await browser.settle('window.__HOST_INTERNALS__.invoke("plugin:fs|mkdir", { path: "Pieces", options: { baseDir: 14, recursive: true } })'), { value: null });
    for (const [index, spec] of cases.entries()) {
      const path = `Pieces/${index}.txt`;
      const outcome = await browser.settle(`(function () {
        ${makeTextInPage}
        var text = makeText(args[0]);
        var invoke = window.__HOST_INTERNALS__.invoke;
        var options = { baseDir: 14 };
        return invoke('plugin:fs|write_text_file', { path: args[1], contents: text, options: options })
          .then(function () { return invoke('plugin:fs|read_text_file', { path: args[1], options: options }); })
          .then(function (back) { return back === text ? 'unchanged' : 'changed: ' + back.length + ' units for ' + text.length; });
      })()`, spec, path);
      const label = JSON.stringify(spec.map(([unit, count]) => [unit.slice(0, 8), count]));
      assert.deepEqual(outcome, { value: 'unchanged' }, label);
      assert.ok(readFileSync(inAppData(path)).equals(Buffer.from(textOf(spec))), label);
    }
  });

  test('many calls in flight, long and short, are each answered with their own answer', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const outcome = await browser.settle(`(function () {
      ${makeTextInPage}
      var invoke = window.__HOST_INTERNALS__.invoke;
      var options = { baseDir: 14 };
      function textFor(i) { return makeText([['call ' + i + ' ', i % 3 === 0 ? 60000 : 3]]); }
      var numbers = [];
      for (var i = 0; i < 30; i++) numbers.push(i);
      return invoke('plugin:fs|mkdir', { path: 'Many', options: { baseDir: 14, recursive: true } }).then(function () {
        return Promise.all(numbers.map(function (i) {
          if (i % 5 === 4) {
            return invoke('plugin:fs|remove', { path: 'Many', contents: textFor(i), options: options })
              .then(function () { return 'answered'; }, function (error) { return error; });
          }
          return invoke('plugin:fs|write_text_file', { path: 'Many/' + i + '.txt', contents: textFor(i), options: options });
        }));
      }).then(function (writes) {
        return Promise.all(numbers.map(function (i) {
          if (i % 5 === 4) return writes[i];
          return invoke('plugin:fs|read_text_file', { path: 'Many/' + i + '.txt', options: options })
            .then(function (back) { return back === textFor(i) ? 'own text' : 'another text'; });
        }));
      });
    })()`);
    const expected = Array.from({ length: 30 }, (_, i) => (i % 5 === 4 ? 'Command plugin:fs|remove not allowed by ACL' : 'own text'));
    assert.deepEqual(outcome, { value: expected });
    assert.ok(readFileSync(inAppData('Many/3.txt'), 'utf8').startsWith('call 3 call 3 '));
  });

  test('two hundred long appends to one file, sent at once, are all answered and land in the order sent', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    // Lines of 2,000 units: long texts, each whole long before its turn on the file comes.
    const line = (i) => `${String(i).padStart(3, '0')} ${'a'.repeat(1995)}\n`;
    const outcome = await browser.settle(`(function () {
      var invoke = window.__HOST_INTERNALS__.invoke;
      function line(i) { return String(i).padStart(3, '0') + ' ' + 'a'.repeat(1995) + '\\n'; }
      return invoke('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } }).then(function () {
        var appends = [];
        for (var i = 0; i < 200; i++) {
          appends.push(invoke('plugin:fs|write_text_file', { path: 'Lessora/appends.txt', contents: line(i), options: { baseDir: 14, append: true } })
            .then(function () { return 'done'; }, function (error) { return String(error); }));
        }
        return Promise.all(appends);
      });
    })()`);
    assert.deepEqual(outcome, { value: Array(200).fill('done') });
    assert.equal(readFileSync(inAppData('Lessora/appends.txt'), 'utf8'), Array.from({ length: 200 }, (_, i) => line(i)).join(''));
  });

  test('a long call that fails midway rejects with its error and touches nothing, and the bridge goes on', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const invokeLong = (command, path, options) => browser.settle(`(function () {
      ${makeTextInPage}
      return window.__HOST_INTERNALS__.invoke(args[0], { path: args[1], contents: makeText([['x', 3 * 128 * 1024]]), options: args[2] });
    })()`, command, path, options);
    assert.deepEqual(await invokeLong('plugin:fs|rename', 'Lessora/refused.txt', { baseDir: 14 }),
      { error: 'Command plugin:fs|rename not allowed by ACL' });
    assert.deepEqual(await invokeLong('plugin:fs|write_text_file', 'Course.txt', { baseDir: 21 }),
      { error: `forbidden path: ${join(home.root, 'Course.txt')}` });
    const missingFolder = await invokeLong('plugin:fs|write_text_file', 'No such folder/projects.json', { baseDir: 14 });
    assert.match(missingFolder.error, /^failed to open file at path: .*No such folder\/projects\.json with error: /);
    const badBase = await invokeLong('plugin:fs|write_text_file', 'Lessora/bad.txt', { baseDir: 99 });
    assert.match(badBase.error, /^invalid args `options` for command plugin:fs\|write_text_file: baseDir 99 /);
    assert.ok(!existsSync(inAppData('Lessora/refused.txt')) && !existsSync(inAppData('Lessora/bad.txt')));
    assert.ok(!existsSync(join(home.root, 'Course.txt')));
    assert.deepEqual(await browser.settle('window.__HOST_INTERNALS__.invoke("plugin:fs|mkdir", { path: "After", options: { baseDir: 14, recursive: true } })'), { value: null });
  });

  test('a reload in the middle of long calls leaves no half-written file, and the new page\'s calls work', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const big = [['reload ', 3 * 1024 * 1024]];
    assert.deepEqual(await browser.settle(`(function () {
      ${makeTextInPage}
      return window.__HOST_INTERNALS__.invoke('plugin:fs|write_text_file', { path: 'Lessora/read-while-reloading.txt', contents: makeText(args[0]), options: { baseDir: 14 } });
    })()`, big), { value: null });
    await browser.run(`${makeTextInPage}
      var invoke = window.__HOST_INTERNALS__.invoke;
      invoke('plugin:fs|write_text_file', { path: 'Lessora/written-while-reloading.txt', contents: makeText(arguments[0]), options: { baseDir: 14 } });
      invoke('plugin:fs|read_text_file', { path: 'Lessora/read-while-reloading.txt', options: { baseDir: 14 } });
      window.oldDocument = true;
      setTimeout(function () { location.reload(); }, 30);`, big);
    await until('the reloaded page', () => browser.run('return document.readyState === "complete" && !window.oldDocument').catch(() => false));
    const written = inAppData('Lessora/written-while-reloading.txt');
    if (existsSync(written)) assert.ok(readFileSync(written).equals(Buffer.from(textOf(big))), 'written whole or not at all');
    const back = await browser.settle(`(function () {
      ${makeTextInPage}
      var text = makeText(args[0]);
      return window.__HOST_INTERNALS__.invoke('plugin:fs|read_text_file', { path: 'Lessora/read-while-reloading.txt', options: { baseDir: 14 } })
        .then(function (back) { return back === text; });
    })()`, big);
    assert.deepEqual(back, { value: true });
  });

  test('a long text arrives whole at the length its call declared, or its call fails at once', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    // Each case: the declared length, the pieces, what the host says to each piece, and the answer.
    const cases = [
      ['longer', 5, ['x'.repeat(50)], [false], 'the text `contents` of call longer is longer than the 5 units its call declared'],
      ['past', 8, ['abcd', 'efghi'], [true, false], 'the text `contents` of call past is longer than the 8 units its call declared'],
      ['number', 8, [42], [false], 'a piece of call number is not a text'],
      ['null', 8, ['abc', null], [true, false], 'a piece of call null is not a text'],
      ['object', 8, [{ text: 'abcdefgh' }], [false], 'a piece of call object is not a text'],
      ['list', 8, [['abcdefgh']], [false], 'a piece of call list is not a text'],
    ];
    const outcome = await browser.settle(`(function () {
      ${rawInPage}
      return Promise.all(args[0].map(function (c) {
        var answer = within('call ' + c[0], head(c[0], 'plugin:fs|write_text_file', writeArgs('Lessora/' + c[0] + '.txt'),
                                               [{ name: 'contents', length: c[1] }]));
        return pieces(c[0], c[2]).then(function (said) {
          return answer.then(function (answer) { return [c[0], said, answer]; });
        });
      }));
    })()`, cases);
    assert.deepEqual(outcome, { value: cases.map(([id, , , said, error]) => [id, said, { error: `invalid piece: ${error}` }]) });
    for (const [id] of cases) assert.ok(!existsSync(inAppData(`Lessora/${id}.txt`)), id);

    // A piece marked last ends nothing: the 4 MiB write waits for its declared length.
    const megabytes = 4 * 1024 * 1024;
    const marked = await browser.settle(`(function () {
      ${rawInPage}
      var id = 'marked';
      var answer = within('the marked write', head(id, 'plugin:fs|write_text_file', writeArgs('Lessora/marked.txt'),
                                                  [{ name: 'contents', length: args[0] }]));
      var first = 'm'.repeat(${pagePiece});
      var said = [];
      return settled(piece(id, first)).then(function (taken) {
        said.push(taken.value);
        return Promise.all([settled(piece(id, '', true)), settled(piece(id, '', 'yes'))]);
      }).then(function (taken) {
        said.push(taken[0].value, taken[1].value);
        var rest = [];
        for (var at = first.length; at < args[0]; at += ${pagePiece}) rest.push('m'.repeat(Math.min(${pagePiece}, args[0] - at)));
        return pieces(id, rest);
      }).then(function (rest) {
        return answer.then(function (answer) { return { said: said, rest: rest.every(function (taken) { return taken === true; }), answer: answer }; });
      });
    })()`, megabytes);
    assert.deepEqual(marked, { value: { said: [true, true, true], rest: true, answer: { value: null } } });
    assert.equal(readFileSync(inAppData('Lessora/marked.txt'), 'utf8'), 'm'.repeat(megabytes));
  });

  test('pieces and pulls from another document of the app are not taken, and its calls come whole', async () => {
    await probeWithFrame('other', 'lessora://localhost/probe.html');
    const megabytes = 4 * 1024 * 1024;
    const outcome = await browser.settle(`(function () {
      ${makeTextInPage}
      // The other document, with the key and its own secret, meddles with this one's calls: pieces
      // that would end them or spoil them, and pulls of their answers, until told to stop.
      var other = document.getElementById('other').contentWindow;
      other.eval(args[0] + \`
        function meddle(ids, stop) {
          var said = [];
          return new Promise(function (resolve) {
            (function again() {
              if (stop()) return resolve(said);
              Promise.all(ids().map(function (id) {
                return Promise.all([settled(piece(id, '', true)), settled(piece(id, 42)), settled(pull(id))]);
              })).then(function (answers) { said = said.concat(answers); again(); });
            })();
          });
        }\`);
      ${rawInPage}
      var text = makeText([['w', args[1]]]);
      var ids = [];
      var stopped = false;
      var meddling = other.meddle(function () { return ids; }, function () { return stopped; });
      var write = invokeSeen('plugin:fs|write_text_file', { path: 'Lessora/whole.txt', contents: text, options: { baseDir: 14 } });
      ids.push(write.id);
      return within('the write', write.promise).then(function (written) {
        var read = invokeSeen('plugin:fs|read_text_file', { path: 'Lessora/whole.txt', options: { baseDir: 14 } });
        ids.push(read.id);
        return within('the read', read.promise).then(function (back) {
          stopped = true;
          return meddling.then(function (said) {
            return {
              written: written,
              same: back === text,
              otherDocument: other.secrets.document !== secrets.document && other.secrets.key === secrets.key,
              taken: said.filter(function (answers) { return answers[0].value !== false || answers[1].value !== false; }).length,
              pulled: said.filter(function (answers) { return !('error' in answers[2]); }).length,
              tries: said.length > 0
            };
          });
        });
      });
    })()`, rawInPage, megabytes);
    assert.deepEqual(outcome, { value: { written: null, same: true, otherDocument: true, taken: 0, pulled: 0, tries: true } });
    assert.equal(readFileSync(inAppData('Lessora/whole.txt'), 'utf8'), 'w'.repeat(megabytes));
  });

  test('a call id in use is refused, and the call that holds it is answered whole', async () => {
    await browser.navigate('lessora://localhost/probe.html');
    const megabytes = 4 * 1024 * 1024;
    const outcome = await browser.settle(`(function () {
      ${rawInPage}
      var text = 'r'.repeat(args[0]);
      var read = ['plugin:fs|read_text_file', writeArgs('Lessora/twice.txt')];
      return window.__HOST_INTERNALS__.invoke('plugin:fs|write_text_file', { path: 'Lessora/twice.txt', contents: text, options: { baseDir: 14 } })
        .then(function () {
          return within('the two reads', Promise.all([head('twice', read[0], read[1]), head('twice', read[0], read[1]),
            head('twice', 'plugin:fs|write_text_file', writeArgs('Lessora/twice.txt'), [{ name: 'contents', length: 2000 }])]));
        }).then(function (answers) {
          var pulls = [];
          for (var i = 0; i < answers[0].pieces; i++) pulls.push(pull('twice'));
          return within('the pieces', Promise.all(pulls)).then(function (all) {
            return { answers: answers, same: all.join('') === text };
          });
        });
    })()`, megabytes);
    const inUse = { error: 'invalid call: call twice is already under way' };
    assert.deepEqual(outcome, { value: { answers: [{ pieces: megabytes / answerPiece }, inUse, inUse], same: true } });
  });

  test('unfinished calls and unfetched answers have a bound; one beyond it fails at once, and the host answers the next call', async () => {
    const tooMany = `too many long texts under way: at most ${transferCount} calls and answers with long texts may be unfinished at once`;
    const tooMuch = (more, held) => `too much text under way: ${more} bytes more beside the ${held} held ` +
      `would pass the bound of ${transferBytes} bytes for unfinished calls and answers`;
    // Heads of long writes whose pieces never come; then the calls that follow them. A refusal is
    // answered as its head is read, so once the short call after them is answered, every head
    // still without an answer is waiting for its pieces.
    const openWrites = (lengths) => browser.settle(`(function () {
      ${rawInPage}
      var invoke = window.__HOST_INTERNALS__.invoke;
      var answers = args[0].map(function (length, i) {
        var state = { answer: 'waiting' };
        head('open-' + i, 'plugin:fs|write_text_file', writeArgs('Lessora/open.txt'), [{ name: 'contents', length: length }])
          .then(function (answer) { state.answer = answer; }, function (error) { state.answer = String(error); });
        return state;
      });
      var short = settled(within('a short call', invoke('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } })));
      return short.then(function (short) {
        var seen = answers.map(function (state) { return state.answer; });
        return settled(within('a long write', invoke('plugin:fs|write_text_file', { path: 'Lessora/long.txt', contents: 'l'.repeat(5000), options: { baseDir: 14 } })))
          .then(function (long) { return { answers: seen, next: [short, long] }; });
      });
    })()`, lengths);
    const waiting = (count) => Array(count).fill('waiting');
    const fresh = () => browser.navigate('lessora://localhost/probe.html');

    await fresh();
    assert.deepEqual((await openWrites(Array(transferCount + 1).fill(2000))).value, {
      answers: [...waiting(transferCount), { error: tooMany }],
      next: [{ value: null }, { error: tooMany }],
    });
    await fresh();
    assert.deepEqual((await openWrites([transferBytes, 1])).value, {
      answers: ['waiting', { error: tooMuch(1, transferBytes) }],
      next: [{ value: null }, { error: tooMuch(5000, transferBytes) }],
    });
    await fresh();
    assert.deepEqual((await openWrites([transferBytes + 1, 4e8, 4e8])).value, {
      answers: [{ error: tooMuch(transferBytes + 1, 0) }, 'waiting', { error: tooMuch(4e8, 4e8) }],
      next: [{ value: null }, { value: null }],
    });
    assert.equal(readFileSync(inAppData('Lessora/long.txt'), 'utf8'), 'l'.repeat(5000));

    // Long answers never fetched count as well; a new document frees them all.
    await fresh();
    const answers = await browser.settle(`(function () {
      ${rawInPage}
      var invoke = window.__HOST_INTERNALS__.invoke;
      var text = 'a'.repeat(${answerPiece} + 1);
      var reads = [];
      return invoke('plugin:fs|write_text_file', { path: 'Lessora/answer.txt', contents: text, options: { baseDir: 14 } }).then(function () {
        for (var i = 0; i <= ${transferCount}; i++) reads.push(head('unfetched-' + i, 'plugin:fs|read_text_file', writeArgs('Lessora/answer.txt')));
        return within('the reads', Promise.all(reads));
      }).then(function (answers) {
        return settled(invoke('plugin:fs|read_text_file', { path: 'Lessora/answer.txt', options: { baseDir: 14 } })).then(function (next) {
          return { answers: answers, next: next };
        });
      });
    })()`);
    assert.deepEqual(answers.value, {
      answers: [...Array(transferCount).fill({ pieces: 2 }), { error: tooMany }],
      next: { error: tooMany },
    });
    await fresh();
    assert.deepEqual(await browser.settle(`window.__HOST_INTERNALS__.invoke('plugin:fs|read_text_file', { path: 'Lessora/answer.txt', options: { baseDir: 14 } })
      .then(function (text) { return text.length; })`), { value: answerPiece + 1 });
  });
});
