// What the desktop program holds when a page fills the bridge's bounds: unfinished long calls
// that hold the whole byte bound in text received, long answers never fetched that hold it, and a
// flood of calls that each declare 400 million units; beside the program at rest and after a new
// document has freed it all. Then a 50 MiB write and read, the page's real use, still pass.
// Reports the memory of the program (resident and address space) and of its web process.
// Run by hand after a build, on a display:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/bridge-bounds.js
// Target: at the bound the program holds no more than the bound's 512 MiB beyond its memory at
// rest, and answers the next call.
'use strict';
const { readFileSync, readdirSync } = require('node:fs');
const { join, resolve } = require('node:path');

const { makeHome, startDriven } = require('../tests/shell/desktop');

const program = resolve(process.argv[2] || join(__dirname, '../build/tests/shell/lessora-driven'));
const count = 32;
const boundBytes = 512 * 1024 * 1024;
const textUnits = boundBytes / count;
const pieceUnits = 128 * 1024;

// The key and this document's secret, as any script of the document can read them off a call's head.
const rawInPage = `
  var stringify = JSON.stringify;
  var secrets = null;
  JSON.stringify = function (value) {
    if (value && typeof value.key === 'string' && value.call) secrets = value;
    return stringify.apply(JSON, arguments);
  };
  window.__HOST_INTERNALS__.invoke('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } });
  JSON.stringify = stringify;
  function post(message) { return window.webkit.messageHandlers.lessoraBridge.postMessage(message); }
  function settled(promise) {
    return promise.then(function (value) { return { value: value }; }, function (error) { return { error: String(error) }; });
  }
  function head(id, cmd, path, texts) {
    return settled(post(JSON.stringify({ cmd: cmd, args: { path: path, options: { baseDir: 14 } }, key: secrets.key, call: id,
      document: secrets.document, texts: texts })).then(JSON.parse));
  }
  function piece(id, text) { return post({ call: id, key: secrets.key, document: secrets.document, piece: text }); }
  var short = function () {
    return settled(window.__HOST_INTERNALS__.invoke('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } }));
  };
`;

// The outcome of the promise `expression` gives, which may take longer than one request to the
// driver may wait: started in the page, then looked at every second.
async function settleLong(browser, expression) {
  await browser.run(`window.benchOutcome = undefined;
    Promise.resolve().then(function () { return ${expression}; })
      .then(function (value) { window.benchOutcome = { value: value }; }, function (error) { window.benchOutcome = { error: String(error) }; });`);
  for (;;) {
    const outcome = await browser.run('return window.benchOutcome === undefined ? null : window.benchOutcome');
    if (outcome) return outcome;
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
}

function memory(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const field = (name) => Number(status.match(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm'))[1]) / 1024;
  return { rss: field('VmRSS'), size: field('VmSize') };
}

function webProcess(pid) {
  const children = readdirSync(`/proc/${pid}/task`).flatMap((task) =>
    readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').split(' ').filter(Boolean));
  return children.find((child) => readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('WebKitWebProcess'));
}

async function main() {
  const home = makeHome();
  const browser = await startDriven(home, { program });
  const rows = [];
  try {
    const pid = browser.programPid();
    const measure = (what, outcome) => {
      const host = memory(pid);
      const web = memory(webProcess(pid));
      rows.push({ what, host, web, outcome });
      console.log(`${what}: host ${host.rss.toFixed(0)} MiB resident, ${host.size.toFixed(0)} MiB address space; ` +
        `web process ${web.rss.toFixed(0)} MiB; ${outcome}`);
    };
    const fresh = () => browser.navigate('lessora://localhost/probe.html');

    await fresh();
    measure('at rest', '');

    // Each call holds all its text but one unit, so none of them is ever whole.
    let started = Date.now();
    const unfinished = await settleLong(browser, `(function () {
      ${rawInPage}
      var text = 'u'.repeat(${pieceUnits});
      var calls = [];
      for (var i = 0; i < ${count}; i++) {
        calls.push(head('unfinished-' + i, 'plugin:fs|write_text_file', 'Lessora/unfinished.txt', [{ name: 'contents', length: ${textUnits} }]));
      }
      function send(i, sent) {
        var left = ${textUnits} - 1 - sent;
        if (left === 0) return Promise.resolve();
        var part = left >= text.length ? text : text.slice(0, left);
        return piece('unfinished-' + i, part).then(function () { return send(i, sent + part.length); });
      }
      // A few calls at a time, each piece after piece.
      function sendFrom(i) {
        if (i >= ${count}) return Promise.resolve();
        return send(i, 0).then(function () { return sendFrom(i + 4); });
      }
      return Promise.all([0, 1, 2, 3].map(sendFrom)).then(function () {
        return Promise.all([head('beyond', 'plugin:fs|write_text_file', 'Lessora/beyond.txt', [{ name: 'contents', length: 1 }]), short()]);
      });
    })()`);
    measure(`${count} unfinished calls holding ${boundBytes / 1048576} MiB`,
      `filled in ${((Date.now() - started) / 1000).toFixed(1)} s; the next long call: ${JSON.stringify(unfinished.value[0].value)}; ` +
      `a short call: ${JSON.stringify(unfinished.value[1])}`);
    await fresh();
    measure('after a new document', '');

    const unfetched = await settleLong(browser, `(function () {
      ${rawInPage}
      var invoke = window.__HOST_INTERNALS__.invoke;
      return invoke('plugin:fs|write_text_file', { path: 'Lessora/answer.txt', contents: 'a'.repeat(${textUnits}), options: { baseDir: 14 } })
        .then(function () {
          var reads = [];
          for (var i = 0; i <= ${count}; i++) reads.push(head('unfetched-' + i, 'plugin:fs|read_text_file', 'Lessora/answer.txt'));
          return Promise.all(reads);
        }).then(function (answers) { return short().then(function (next) { return [answers, next]; }); });
    })()`);
    const [answers, next] = unfetched.value;
    measure(`${count} answers of ${textUnits / 1048576} MiB never fetched`,
      `${answers.filter((a) => a.value && a.value.pieces).length} held; the next: ${JSON.stringify(answers[count])}; ` +
      `a short call: ${JSON.stringify(next)}`);
    await fresh();
    measure('after a new document', '');

    started = Date.now();
    const flood = await settleLong(browser, `(function () {
      ${rawInPage}
      var heads = [];
      for (var i = 0; i < 10000; i++) {
        heads.push(head('flood-' + i, 'plugin:fs|write_text_file', 'Lessora/flood.txt', [{ name: 'contents', length: 4e8 }]));
        piece('flood-' + i, 'f'.repeat(1000));
      }
      return short().then(function (next) {
        return Promise.race([Promise.all(heads.slice(1)), new Promise(function (resolve) { setTimeout(resolve, 60000, 'waiting'); })])
          .then(function (refused) { return [refused === 'waiting' ? refused : refused.filter(function (a) { return a.value.error; }).length, next]; });
      });
    })()`);
    measure('10,000 calls declaring 400 million units, one piece each',
      `${flood.value[0]} refused at once, in ${((Date.now() - started) / 1000).toFixed(1)} s; a short call: ${JSON.stringify(flood.value[1])}`);
    await fresh();

    const real = await settleLong(browser, `(function () {
      var unit = '{"id":"proj_1","title":"Küchen­planung – 日本語 ✓","dataUrl":"data:image/png;base64,iVBORw0KGgo"},';
      var big = '[' + unit.repeat(Math.ceil(50 * 1024 * 1024 / unit.length)) + 'null]';
      var invoke = window.__HOST_INTERNALS__.invoke;
      var options = { baseDir: 14 };
      return invoke('plugin:fs|write_text_file', { path: 'Lessora/projects.json', contents: big, options: options })
        .then(function () { return invoke('plugin:fs|read_text_file', { path: 'Lessora/projects.json', options: options }); })
        .then(function (back) { return back === big; });
    })()`);
    measure('after a 50 MiB write and read', `read back unchanged: ${JSON.stringify(real)}`);

    console.log('\n| state | program resident | program address space | web process resident | outcome |');
    console.log('|---|---|---|---|---|');
    for (const row of rows) {
      console.log(`| ${row.what} | ${row.host.rss.toFixed(0)} MiB | ${row.host.size.toFixed(0)} MiB | ${row.web.rss.toFixed(0)} MiB | ${row.outcome} |`);
    }
  } finally {
    await browser.quit();
    home.remove();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
