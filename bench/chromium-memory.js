// Resident memory of the Chromium processes that a benchmark started, read from /proc.
'use strict';
const { readFileSync, readdirSync } = require('node:fs');

// In bytes: the processes below `ownerPid` (the benchmark's own process); with `type`, only those
// of that Chromium process type ("renderer", for instance).
function chromiumRss(ownerPid, { type } = {}) {
  let total = 0;
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (Number(pid) === ownerPid) continue;
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      if (type && !cmdline.includes(`--type=${type}`)) continue;
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const parent = Number(/PPid:\s+(\d+)/.exec(status)[1]);
      if (!isDescendant(parent, ownerPid)) continue;
      total += Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024;
    } catch { /* the process ended meanwhile */ }
  }
  return total;
}

function rendererRss(ownerPid) {
  return chromiumRss(ownerPid, { type: 'renderer' });
}

function isDescendant(pid, ancestor) {
  for (let hops = 0; pid > 1 && hops < 10; hops++) {
    if (pid === ancestor) return true;
    pid = Number(/PPid:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
  }
  return pid === ancestor;
}

module.exports = { chromiumRss, rendererRss };
