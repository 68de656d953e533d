// The baseline of the export benchmarks: `zip -0 -r` of an unpacked package's tree, timed here,
// with its peak memory from GNU time.
'use strict';
const { spawnSync } = require('node:child_process');
const { rmSync } = require('node:fs');

function zipStoreRun(tree, out) {
  rmSync(out, { force: true });
  const start = process.hrtime.bigint();
  const run = spawnSync('/usr/bin/time', ['-f', '%M', 'zip', '-0', '-r', '-q', out, '.'], { cwd: tree, encoding: 'utf8' });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (run.status !== 0) throw new Error(`zip failed: ${run.stderr}`);
  return { ms, maxRss: Number(run.stderr.trim().split('\n').pop()) * 1024 };
}

module.exports = { zipStoreRun };
