// The signs and scripts the page draws from fonts come out as glyphs in the real window: each one,
// drawn in the page's own type, differs both from a blank cell and from the box drawn for a
// character that no installed font has.
'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { join } = require('node:path');
const { until, makeHome, startDriven, theMainWindow } = require('./desktop');
const { windowPixels, cropped, writePng } = require('./window-pixels');

const glyphs = [
  ['upload icon', '\u{1F5BB}'],
  ['previous page', '\u25C0'],
  ['next page', '\u25B6'],
  ['full screen', '\u26F6'],
  ['close', '\u00D7'],
  ['drag handle', '\u2630'],
  ['delete hotspot', '\u2715'],
  ['completed step', '\u2713'],
  ['light theme', '\u2600'],
  ['dark theme', '\u263E'],
  ['back and next', '\u2190\u2192'],
  ['project without thumbnail', '\u{1F4C4}'],
  ['Japanese', '\u65E5\u672C\u8A9E'],
  ['Japanese kana', '\u30B9\u30E9\u30A4\u30C9'],
  ['Chinese', '\u4E2D\u6587'],
];
// Unassigned in Unicode, so no font draws it: it shows what a missing glyph looks like.
const missing = '\u0378';
// Cells of 128 by 64 pixels, eight to a row, from the window's top left corner.
const cell = { width: 128, height: 64, perRow: 8 };
// Each way of drawing the cells is marked by the colour of one extra cell, so that a screenshot
// can be told to show it.
const drawings = { glyph: '#ff0000', blank: '#00ff00', missing: '#0000ff' };

function drawCells(browser, drawing) {
  return browser.run(`
    var texts = arguments[0], drawing = arguments[1], marker = arguments[2], missing = arguments[3], size = arguments[4];
    var strip = document.getElementById('glyphStrip');
    if (!strip) {
      strip = document.createElement('div');
      strip.id = 'glyphStrip';
      strip.style.cssText = 'position:fixed;left:0;top:0;z-index:2147483647;display:flex;flex-wrap:wrap;' +
        'width:' + size.width * size.perRow + 'px;background:#fff;';
      document.body.appendChild(strip);
    }
    strip.innerHTML = '';
    texts.concat(['']).forEach(function (text, n) {
      var box = document.createElement('div');
      box.style.cssText = 'width:' + size.width + 'px;height:' + size.height + 'px;line-height:' + size.height + 'px;' +
        'text-align:center;font-size:28px;white-space:nowrap;overflow:hidden;color:#000;';
      if (n === texts.length) box.style.background = marker;
      else if (drawing === 'blank') { box.textContent = text; box.style.color = 'transparent'; }
      else if (drawing === 'missing') box.textContent = Array.from(text).map(function () { return missing; }).join('');
      else box.textContent = text;
      strip.appendChild(box);
    });`, glyphs.map(([, text]) => text), drawing, drawings[drawing], missing, cell);
}

function cellAt(image, n) {
  return cropped(image, (n % cell.perRow) * cell.width, Math.floor(n / cell.perRow) * cell.height, cell.width, cell.height);
}

// The cells as the window shows them once the marker cell has its drawing's colour and two pictures
// in a row agree, so that a frame caught half drawn is not the one compared. Each look is one
// screenshot, its cells compared here.
async function shootCells(browser, id, drawing, file) {
  await drawCells(browser, drawing);
  const marker = Buffer.from(drawings[drawing].slice(1), 'hex');
  let last;
  let seen = 'no picture';
  const shot = await until(`the window showing the ${drawing} cells`, () => {
    const image = windowPixels(id);
    const cells = [...glyphs, 'marker'].map((_, n) => cellAt(image, n));
    const marked = cells[glyphs.length].subarray(0, 3).equals(marker);
    const steady = last !== undefined && cells.every((pixels, n) => pixels.equals(last.cells[n]));
    seen = `a marker cell starting with ${cells[glyphs.length].subarray(0, 3).toString('hex')}, ` +
      `${steady ? 'the same as' : 'unlike'} the picture before`;
    last = { image, cells };
    return marked && steady && last;
  }, { timeout: 120000, every: 100, seen: () => seen });
  writePng(file, shot.image);
  return shot.cells.slice(0, glyphs.length);
}

test('every sign and script the page draws has a glyph in the window', async () => {
  const home = makeHome();
  let browser;
  try {
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    const id = await theMainWindow();
    assert.equal(await browser.run('return document.querySelector(".upload-icon").textContent'), glyphs[0][1]);
    const shots = process.env.LESSORA_TEST_ARTIFACTS || home.root;
    const drawn = {};
    for (const drawing of Object.keys(drawings)) {
      drawn[drawing] = await shootCells(browser, id, drawing, join(shots, `glyphs-${drawing}.png`));
    }
    const faults = glyphs.flatMap(([name, text], n) => [
      drawn.glyph[n].equals(drawn.blank[n]) && `${name} (${text}) draws nothing`,
      drawn.glyph[n].equals(drawn.missing[n]) && `${name} (${text}) draws the missing-glyph box`,
    ]).filter(Boolean);
    assert.deepEqual(faults, [], `see ${join(shots, 'glyphs-glyph.png')}`);
  } finally {
    await browser?.quit();
    home.remove();
  }
});
