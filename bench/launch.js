// Launch benchmark: the time from starting the Lessora program to its window first showing the
// drawn dashboard, beside the bare WebKitGTK window (bare_webkit.c) that loads the same page from
// its custom scheme. Both are timed by the same outside watcher (the bare program's
// --time-first-draw: the first picture of the program's window with more than a few colours), in
// alternating runs after one warm-up run each. Both run without a network, so that neither waits
// on a name server for the page's library addresses.
//
//   xvfb-run -a -s "-screen 0 1400x1000x24" node bench/launch.js [--runs N]
//
// Target: Lessora within 1.1 times the bare window.
'use strict';
const { execFileSync } = require('node:child_process');
const { existsSync } = require('node:fs');
const { loadavg } = require('node:os');
const { join } = require('node:path');
const { parseArgs } = require('node:util');
const { makeHome } = require('../tests/shell/desktop');

const root = join(__dirname, '..');
const lessora = join(root, 'build', 'src', 'shell', 'lessora');
const bare = join(root, 'build', 'bench', 'bare-webkit');
const page = join(root, 'dist', 'builder.html');

// Milliseconds from the start of `command` to its first drawn window, in a home of its own.
function firstDraw(home, command) {
  const out = execFileSync('unshare', ['--net', bare, '--time-first-draw', ...command], { env: home.env, encoding: 'utf8' });
  return Number(out.trim());
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function main() {
  const { values } = parseArgs({ options: { runs: { type: 'string', default: '10' } } });
  for (const file of [lessora, page, bare]) if (!existsSync(file)) throw new Error(`missing ${file}: build first`);
  const runs = Number(values.runs);
  const homes = { lessora: makeHome(), bare: makeHome() };
  try {
    const commands = { lessora: [lessora], bare: [bare, page] };
    const times = { lessora: [], bare: [] };
    for (const name of Object.keys(commands)) firstDraw(homes[name], commands[name]);
    for (let run = 0; run < runs; run++) {
      const order = run % 2 ? ['bare', 'lessora'] : ['lessora', 'bare'];
      for (const name of order) times[name].push(firstDraw(homes[name], commands[name]));
    }
    const lessoraMedian = median(times.lessora);
    const bareMedian = median(times.bare);
    console.log(`load average at the start of the last run: ${loadavg().map((n) => n.toFixed(2)).join(' ')}`);
    console.log(`lessora to first drawn dashboard: median ${lessoraMedian.toFixed(0)} ms (${times.lessora.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`bare window to first drawn page:  median ${bareMedian.toFixed(0)} ms (${times.bare.map((t) => t.toFixed(0)).join(', ')})`);
    console.log(`ratio ${(lessoraMedian / bareMedian).toFixed(2)} (target 1.1)`);
  } finally {
    for (const home of Object.values(homes)) home.remove();
  }
}

main();
