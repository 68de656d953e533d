// Slides for the benchmarks: PNG files of RGB noise, which no compression shrinks, each with a
// noise of its own: 400 × 290 pixels, about 349 KB.
'use strict';
const { execFileSync } = require('node:child_process');
const { readFileSync, readdirSync } = require('node:fs');
const { join } = require('node:path');

// Writes `count` of them into `dir` and answers them in name order: [{ name, bytes }].
function makeNoiseSlides(dir, count) {
  const args = [];
  for (let n = 0; n < count; n++) args.push('(', '-size', '400x290', 'xc:', '-seed', String(n + 1), '+noise', 'Random', ')');
  execFileSync('convert', [...args, '-define', 'png:color-type=2', '-depth', '8', join(dir, 'slide-%03d.png')]);
  return readdirSync(dir).sort().map((name) => ({ name, bytes: readFileSync(join(dir, name)) }));
}

module.exports = { makeNoiseSlides };
