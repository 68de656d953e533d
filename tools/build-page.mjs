// Joins the parts under frontend/ into the one editor document dist/builder.html.
//   {{include path}}     on a line of its own: the file's text, itself expanded
//   {{text NAME path}}   on a line of its own: `var NAME = "<file's text>";` for templates kept as data
//   {{dataurl path}}     anywhere: the file as a base64 data address
// Paths are relative to frontend/. A missing file or a misplaced directive stops the build.
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname, join, extname } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const frontend = join(root, 'frontend');
const output = process.argv[2] || join(root, 'dist', 'builder.html');

const mimeTypes = { '.png': 'image/png', '.svg': 'image/svg+xml', '.jpg': 'image/jpeg' };

function readPart(path) {
  return readFileSync(join(frontend, path), 'utf8').replace(/\r\n/g, '\n');
}

// A script-safe string literal: "<" escaped so that no "</script>" can end the block early.
function scriptString(text) {
  return JSON.stringify(text).replace(/</g, '\\u003c');
}

function dataUrl(path) {
  const type = mimeTypes[extname(path)];
  if (!type) throw new Error(`no data-address type for ${path}`);
  return `data:${type};base64,${readFileSync(join(frontend, path)).toString('base64')}`;
}

function expand(text, stack) {
  return text
    .replace(/^[ \t]*\{\{include ([^}\s]+)\}\}[ \t]*$/gm, (_, path) => {
      if (stack.includes(path)) throw new Error(`include cycle: ${[...stack, path].join(' -> ')}`);
      return expand(readPart(path), [...stack, path]).replace(/\n$/, '');
    })
    .replace(/^[ \t]*\{\{text ([A-Za-z_][A-Za-z0-9_]*) ([^}\s]+)\}\}[ \t]*$/gm,
      (_, name, path) => `var ${name} = ${scriptString(readPart(path))};`)
    .replace(/\{\{dataurl ([^}\s]+)\}\}/g, (_, path) => dataUrl(path))
    .replace(/\{\{(include|text|dataurl)\b[^}]*\}\}/g, (directive) => { throw new Error(`misplaced directive ${directive}`); });
}

const page = expand(readPart('page.html'), ['page.html']);
mkdirSync(dirname(output), { recursive: true });
writeFileSync(output, page);
