// Launch benchmark: the time from starting the Lessora program to its window first showing the
// drawn dashboard, beside a bare WebKitGTK window that loads the same page from a custom scheme.
// Both are timed by the same outside watcher (first_draw.c: the first picture of the program's
// window with more than a few colours), in alternating runs after one warm-up run each. Both run
// without a network, so that neither waits on a name server for the page's library addresses.
//
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/launch.js --bare PROGRAM [--runs N]
//
// PROGRAM is the bare window; it is given the built page's path (dist/builder.html) as its one
// argument. Target: Lessora within 1.1 times the bare window.
'use strict';
const { execFileSync } = require('node:child_process');
const { mkdtempSync, rmSync, existsSync } = require('node:fs');
const { tmpdir, loadavg } = require('node:os');
const { join } = require('node:path');
const { parseArgs } = require('node:util');
const { makeHome } = require('../tests/shell/desktop');

const root = join(__dirname, '..');
const lessora = join(root, 'build', 'src', 'shell', 'lessora');
const page = join(root, 'dist', 'builder.html');

function buildWatcher(dir) {
  const watcher = join(dir, 'first-draw');
  const x11 = execFileSync('pkg-config', ['--cflags', '--libs', 'x11'], { encoding: 'utf8' }).trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-std=c11', '-o', watcher, join(__dirname, 'first_draw.c'), ...x11]);
  return watcher;
}

// Milliseconds from the start of `command` to its first drawn window, in a home of its own.
function firstDraw(watcher, home, command) {
  const out = execFileSync('unshare', ['--net', watcher, ...command], { env: home.env, encoding: 'utf8' });
  return Number(out.trim());
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function main() {
  const { values } = parseArgs({ options: { bare: { type: 'string' }, runs: { type: 'string', default: '10' } } });
  if (!values.bare) throw new Error('usage: node bench/launch.js --bare PROGRAM [--runs N]');
  for (const file of [lessora, page, values.bare]) if (!existsSync(file)) throw new Error(`missing ${file}: build first`);
  const runs = Number(values.runs);
  const dir = mkdtempSync(join(tmpdir(), 'lessora-launch-'));
  const homes = { lessora: makeHome(), bare: makeHome() };
  try {
    const watcher = buildWatcher(dir);
    const commands = { lessora: [lessora], bare: [values.bare, page] };
    const times = { lessora: [], bare: [] };
    for (const name of Object.keys(commands)) firstDraw(watcher, homes[name], commands[name]);
    for (let run = 0; run < runs; run++) {
      const order = run % 2 ? ['bare', 'lessora'] : ['lessora', 'bare'];
      for (const name of order) times[name].push(firstDraw(watcher, homes[name], commands[name]));
    }
    const lessoraMedian = median(times.lessora);
    const bareMedian = median(times.bare);
    console.log(`load average at the start of the last run: ${loadavg().map((n) => n.toFixed(2)).join(' ')}`);
    console.log(`lessora to first drawn dashboard: median ${lessoraMedian.toFixed(0)} ms (${times.lessora.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`bare window to first drawn page:  median ${bareMedian.toFixed(0)} ms (${times.bare.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`ratio ${(lessoraMedian / bareMedian).toFixed(2)} (target 1.1)`);
  } finally {
    for (const home of Object.values(homes)) home.remove();
    rmSync(dir, { recursive: true, force: true });
  }
}

main();
