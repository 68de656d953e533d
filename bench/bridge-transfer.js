// Writes 50 MiB of project-like text to a file and reads it back, through the desktop program's
// bridge and through a bare WebKitGTK program (bare_webkit.c) that carries each in one message,
// in one run, side by side. Reports the times and their ratios, the longest stall of each
// program's main loop (main_loop_probe.c) and the longest stall of its page's thread.
// Run by hand after a build, on a display:
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/bridge-transfer.js [rounds] [driven program...]
// By default the desktop program is this build's lessora-driven; naming several (another build's,
// say) measures each of them in the same run.
// Targets: the write and the read within 1.3x of the bare program; no main-loop stall of the
// desktop program over 50 ms.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, readFileSync, rmSync, existsSync } = require('node:fs');
const { tmpdir, cpus } = require('node:os');
const { join, resolve } = require('node:path');

const { makeHome, startDriven } = require('../tests/shell/desktop');

const build = resolve(__dirname, '../build');
const rounds = Number(process.argv[2] || 3);
const drivenPrograms = process.argv.length > 3 ? process.argv.slice(3).map((path) => resolve(path))
  : [join(build, 'tests/shell/lessora-driven')];
const bareProgram = join(build, 'bench/bare-webkit');
const probe = join(build, 'bench/libmain-loop-probe.so');

// The page's side, the same for both programs: `write(text)` and `read()` return promises.
const measureInPage = `
  function measure(write, read, done) {
    var unit = '{"id":"proj_1","title":"Küchen­planung – 日本語 ✓","dataUrl":"data:image/png;base64,iVBORw0KGgo"},';
    var big = '[' + unit.repeat(Math.ceil(50 * 1024 * 1024 / unit.length)) + 'null]';
    var pageStall = 0;
    var last = performance.now();
    var timer = setInterval(function () {
      var now = performance.now();
      pageStall = Math.max(pageStall, now - last);
      last = now;
    }, 1);
    var result = { bytes: new TextEncoder().encode(big).length };
    function pause() { return new Promise(function (resolve) { setTimeout(resolve, 300); }); }
    function phase(name, work) {
      return pause().then(function () {
        pageStall = 0;
        last = performance.now();
        var from = Date.now();
        var started = performance.now();
        return work().then(function (value) {
          result[name] = { ms: performance.now() - started, from: from, to: Date.now(), pageStall: pageStall };
          return value;
        });
      });
    }
    phase('write', function () { return write(big); })
      .then(function () { return phase('read', read); })
      .then(function (back) {
        clearInterval(timer);
        result.same = back === big;
        done(result);
      }, function (error) {
        clearInterval(timer);
        done({ error: String(error) });
      });
  }`;

function probeEnv(env, program, log) {
  return { ...env, LD_PRELOAD: probe, MAIN_LOOP_PROBE_PROGRAM: program, MAIN_LOOP_PROBE_LOG: log };
}

// The longest gaps of the main loop that overlap [from, to] (wall-clock ms): in wall-clock time,
// and in the main thread's processor time.
function longestStalls(log, { from, to }) {
  const gaps = existsSync(log) ? readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => line.split(' ').map(Number))
    .filter(([end, gap]) => end > from && end - gap < to) : [];
  return { loopStall: Math.max(0, ...gaps.map(([, gap]) => gap)), loopBusy: Math.max(0, ...gaps.map(([, , busy]) => busy)) };
}

function withStalls(result, log) {
  if (result.error) throw new Error(result.error);
  if (!result.same) throw new Error('the text read back differs from the text written');
  for (const phase of ['write', 'read']) Object.assign(result[phase], longestStalls(log, result[phase]));
  return result;
}

async function runBare(folder) {
  const page = join(folder, 'transfer.html');
  const log = join(folder, 'bare-loop.log');
  writeFileSync(page, `<!doctype html><meta charset="utf-8"><script>${measureInPage}
    var handlers = window.webkit.messageHandlers;
    measure(function (text) { return handlers.write.postMessage(text); },
            function () { return handlers.read.postMessage(null); },
            function (result) { handlers.report.postMessage(JSON.stringify(result)); });
  </script>`);
  rmSync(log, { force: true });
  const child = spawn(bareProgram, [page, join(folder, 'bare.json')],
    { env: probeEnv(process.env, 'bare-webkit', log), stdio: ['ignore', 'pipe', 'inherit'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  await new Promise((done) => child.on('exit', done));
  const report = output.split('\n').find((line) => line.startsWith('{'));
  if (!report) throw new Error(`bare-webkit ended without a report: ${output}`);
  return withStalls(JSON.parse(report), log);
}

async function runDesktop(browser, log) {
  await browser.navigate('lessora://localhost/probe.html');
  const result = await browser.runAsync(`${measureInPage}
    var done = arguments[arguments.length - 1];
    var invoke = window.__HOST_INTERNALS__.invoke;
    var options = { baseDir: 14 };
    invoke('plugin:fs|mkdir', { path: 'Lessora', options: { baseDir: 14, recursive: true } }).then(function () {
      measure(function (text) { return invoke('plugin:fs|write_text_file', { path: 'Lessora/bench.json', contents: text, options: options }); },
              function () { return invoke('plugin:fs|read_text_file', { path: 'Lessora/bench.json', options: options }); },
              done);
    }, function (error) { done({ error: String(error) }); });`);
  return withStalls(result, log);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${Math.round(value)} ms`;

function summary(name, runs) {
  const of = (phase, field) => runs.map((run) => run[phase][field]);
  return {
    name,
    write: median(of('write', 'ms')), read: median(of('read', 'ms')),
    writeLoop: Math.max(...of('write', 'loopStall')), readLoop: Math.max(...of('read', 'loopStall')),
    writeBusy: Math.max(...of('write', 'loopBusy')), readBusy: Math.max(...of('read', 'loopBusy')),
    writePage: Math.max(...of('write', 'pageStall')), readPage: Math.max(...of('read', 'pageStall')),
    all: runs.map((run) => `${ms(run.write.ms)} / ${ms(run.read.ms)}`).join(', '),
  };
}

async function main() {
  const folder = mkdtempSync(join(tmpdir(), 'lessora-bench-'));
  const uptime = () => execFileSync('uptime', { encoding: 'utf8' }).trim();
  console.log(`${cpus().length} cores; at the start: ${uptime()}`);
  const desktops = [];
  try {
    for (const [index, program] of drivenPrograms.entries()) {
      const home = makeHome();
      const log = join(folder, `desktop-${index}-loop.log`);
      home.env = probeEnv(home.env, 'lessora-driven', log);
      const desktop = { name: `desktop program ${program}`, home, log, runs: [] };
      desktops.push(desktop);
      desktop.browser = await startDriven(home, { program });
    }
    const bare = [];
    for (let round = 1; round <= rounds; round++) {
      // Alternating which goes first spreads the machine's changing load over all of them.
      const order = [() => runBare(folder).then((run) => bare.push(run)),
        ...desktops.map((desktop) => () => runDesktop(desktop.browser, desktop.log).then((run) => desktop.runs.push(run)))];
      if (round % 2 === 0) order.reverse();
      for (const run of order) await run();
      console.log(`round ${round}, write / read of ${(bare.at(-1).bytes / 1048576).toFixed(1)} MiB: ` +
        [['bare', bare.at(-1)], ...desktops.map((desktop, index) => [`desktop ${index + 1}`, desktop.runs.at(-1)])]
          .map(([name, run]) => `${name} ${ms(run.write.ms)} / ${ms(run.read.ms)}`).join(', '));
    }
    console.log(`at the end: ${uptime()}`);
    const rows = [summary('bare WebKitGTK', bare), ...desktops.map((desktop) => summary(desktop.name, desktop.runs))];
    console.log('\n| program | write (median) | read (median) | longest main-loop stall, write / read | ' +
      'longest busy stretch of the main loop (processor time), write / read | longest page stall, write / read | every round, write / read |');
    console.log('|---|---|---|---|---|---|---|');
    for (const row of rows) {
      console.log(`| ${row.name} | ${ms(row.write)} | ${ms(row.read)} | ${ms(row.writeLoop)} / ${ms(row.readLoop)} | ` +
        `${ms(row.writeBusy)} / ${ms(row.readBusy)} | ${ms(row.writePage)} / ${ms(row.readPage)} | ${row.all} |`);
    }
    for (const row of rows.slice(1)) {
      console.log(`${row.name} / bare: write ${(row.write / rows[0].write).toFixed(2)}, read ${(row.read / rows[0].read).toFixed(2)}`);
    }
  } finally {
    for (const desktop of desktops) {
      await desktop.browser?.quit();
      desktop.home.remove();
    }
    rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
