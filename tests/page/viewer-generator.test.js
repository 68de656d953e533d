'use strict';
// The generator writes index.html without copying the slide images: its document must be the plain
// build's text, character for character, whatever the author typed and whatever the images map holds.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor } = require('../harness');
const { installPlainViewerHtml } = require('../course');

let browser;
let editor;
before(async () => {
  browser = await launchBrowser();
  editor = await openEditor(browser);
  await installPlainViewerHtml(editor.page);
});
after(async () => {
  await editor.context.close();
  await browser.close();
});

test('the generator\'s document is the plain build\'s text, for every kind of text and images map', async () => {
  const results = await editor.page.evaluate(() => {
    // Everything the plain build escapes, normalises or could take for a pattern, and a lone surrogate.
    const texts = `</script><!-- <b>&amp;</b> "q" \\ $& $' $\` $$ {{script}} {{title}}\r\nnext\rline\r\n\r` +
      `😀 ${String.fromCharCode(0xd83d)}x\u2028é`;
    const drawn = (n) => {
      const canvas = document.createElement('canvas');
      canvas.width = 8;
      canvas.height = 6;
      canvas.getContext('2d').fillStyle = `hsl(${n * 90}, 60%, 45%)`;
      canvas.getContext('2d').fillRect(0, 0, 8, 6);
      return canvas.toDataURL('image/png');
    };
    const onePage = { pages: [{ type: 'cover', slides: [{ index: 0 }] }] };
    // The generator's arguments, by case.
    const cases = {
      'author texts with "<", carriage returns and replacement patterns': [
        texts, texts, {
          pages: [
            { type: 'cover', slides: [{ index: 0, filename: texts, transcript: texts, hotspots: [
              { x: 1, y: 2, label: texts, type: 'quiz', question: texts, options: [{ text: texts, correct: true }] }] }] },
            { type: 'back', slides: [{ index: 1, hotspots: [] }] },
          ],
        },
        { 0: drawn(0), 1: drawn(1) }, 'flip',
        { enabled: true, completion: 'allpages', assessment: true, passPercent: 80 }, { enabled: true, endpoint: texts, auth: texts },
      ],
      'no subtitle, no options, no transition, no images map': [texts, '', onePage, undefined, undefined, null, undefined],
      'images that are not plain base64 data addresses, among plain ones': ['Images', texts, onePage, {
        0: drawn(0), 1: 'data:image/png;base64,QUJD\r\nREVG', 2: `data:text/html,<script>"${texts}"</script>`,
        3: 'data:image/png;name="<x>";base64,QUJD', 4: 'data:image/png;base64,QUJD<', 5: 42, 6: null, 7: undefined,
        '</script>': drawn(1), 8: drawn(2),
      }, 'fade'],
      'plain images in a list for a map': ['List', '', onePage, [drawn(0), drawn(1)], 'zoom'],
      'plain images under a key to escape': ['Keys', '', onePage, { 0: drawn(0), '</script> $&': drawn(1) }, 'none'],
    };
    return Object.entries(cases).map(([name, args]) => {
      const html = generateViewerHtml(...args);
      const plain = plainViewerHtml(...args);
      let at = 0;
      while (at < plain.length && html[at] === plain[at]) at++;
      return { name, same: html === plain, plain: plain.slice(at - 20, at + 40), generated: html.slice(at - 20, at + 40) };
    });
  });
  for (const { name, same, ...difference } of results) assert.ok(same, `${name}: ${JSON.stringify(difference)}`);
  editor.expectNoErrors();
});
