'use strict';
// The preview step: the empty preview, the transition list, the page drawn with its markers, the
// navigation row, and the place kept across visits of the step.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { launchBrowser, openEditor, nextFrames } = require('../harness');
const { hotspot } = require('../course');
const { openPreview, showPreviewOf, previewState } = require('../preview');
const { controlsLayout, laidOut, activeDotShown, clickWhereItLies, clickLastDot } = require('../nav-controls');

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser.close(); });

const emptyPreview = (page) => page.evaluate(() => ({
  stage: document.getElementById('inlineStage').innerHTML,
  dots: document.getElementById('inlineDots').childElementCount,
  prev: document.getElementById('inlinePrev').disabled,
  next: document.getElementById('inlineNext').disabled,
  info: document.getElementById('inlinePageInfo').textContent,
}));
const placeholder = { stage: '<p class="inline-preview-empty">Add slides to preview</p>', dots: 0, prev: true, next: true, info: '' };

test('without slides the preview shows its placeholder, no dots, no counter and disabled buttons', async (t) => {
  await t.test('a new course', async () => {
    const { context, page, expectNoErrors } = await openEditor(browser);
    try {
      await page.click('.step-tab[data-step="4"]');
      assert.deepEqual(await emptyPreview(page), placeholder);
      assert.equal(await page.isVisible('text=Add slides to preview'), true);
      expectNoErrors();
    } finally {
      await context.close();
    }
  });
  await t.test('a course previewed before that lost all its slides', async () => {
    const { context, page, expectNoErrors } = await openPreview(browser, { count: 3 });
    try {
      await page.click('#inlineDots .ild >> nth=2');
      await page.click('.step-tab[data-step="1"]');
      for (let n = 3; n > 0; n--) await page.click('#slideGrid .slide-card >> nth=0 >> .slide-remove');
      await page.click('.step-tab[data-step="4"]');
      assert.deepEqual(await emptyPreview(page), placeholder);
      expectNoErrors();
    } finally {
      await context.close();
    }
  });
});

test('the transition list: six choices, set from the course on entering, redrawing the page unanimated', async () => {
  const { context, page, expectNoErrors } = await openPreview(browser, { count: 3 });
  try {
    assert.deepEqual(await page.$$eval('#animSelect option', (options) => options.map((o) => [o.value, o.textContent])), [
      ['curl', 'Page Curl'], ['fade', 'Fade'], ['slide', 'Slide'], ['flip', 'Flip'], ['zoom', 'Zoom'], ['none', 'None'],
    ]);
    assert.equal(await page.inputValue('#animSelect'), 'curl');
    await page.evaluate(() => { selectedAnimation = 'zoom'; switchStep(3); switchStep(4); });
    assert.equal(await page.inputValue('#animSelect'), 'zoom');

    await page.click('#inlineDots .ild >> nth=1');
    await page.evaluate(() => { window.shownContainer = document.getElementById('inlinePW'); });
    await page.selectOption('#animSelect', 'slide');
    const s = await page.evaluate(previewState);
    assert.deepEqual([s.selectedAnimation, s.inlinePage, s.inlineAnimating, s.info], ['slide', 1, false, '2 / 3']);
    assert.deepEqual([s.pw.page, s.pw.className, s.pw.inStage], [1, 'fs-page-wrap', true]);
    assert.equal(await page.evaluate(() => window.shownContainer === document.getElementById('inlinePW')), false, 'drawn anew');
    // The new transition plays from the next step on.
    await page.click('#inlinePrev');
    assert.equal((await page.evaluate(previewState)).pw.className, 'fs-page-wrap anim-slide-right');
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('a page shows its image with one plain orange marker centred on each hotspot point', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    await page.evaluate((list) => {
      const canvas = document.createElement('canvas');
      canvas.width = 800;
      canvas.height = 400;
      canvas.getContext('2d').fillRect(0, 0, 800, 400);
      slides = [{ id: 's1', name: 'a.png', file: null, dataUrl: canvas.toDataURL() }];
      hotspots = { s1: list };
      switchStep(4);
    }, [
      hotspot({ type: 'quiz', label: 'Check', x: 25, y: 50 }),
      hotspot({ type: 'text', label: 'Note', x: 75.5, y: 20.25 }),
      hotspot({ type: 'video', x: 0, y: 100 }),
    ]);
    await page.waitForFunction(() => document.getElementById('inlinePW').querySelector('img').complete &&
      document.getElementById('step4').getAnimations().every((a) => a.playState === 'finished'));
    const markers = await page.evaluate(() => {
      const box = document.querySelector('#inlinePW img').getBoundingClientRect();
      return [...document.querySelectorAll('#inlinePW .fs-beacon')].map((m, i) => {
        const r = m.getBoundingClientRect();
        const style = getComputedStyle(m);
        const { x, y } = hotspots.s1[i];
        // How far, in whole pixels, the marker's centre lies from the hotspot's point on the image.
        return {
          off: [Math.abs(Math.round(r.left + r.width / 2 - box.left - (box.width * x) / 100)),
            Math.abs(Math.round(r.top + r.height / 2 - box.top - (box.height * y) / 100))],
          size: [r.width, r.height], background: style.backgroundColor, pulse: style.animationName,
          content: m.innerHTML, attributes: m.getAttributeNames(),
        };
      });
    });
    const plain = {
      off: [0, 0], size: [26, 26], background: 'rgba(255, 165, 0, 0.85)', pulse: 'fsPulse', content: '', attributes: ['class', 'style'],
    };
    assert.deepEqual(markers, [plain, plain, plain]);

    // A marker does nothing when clicked.
    await page.evaluate(() => { window.shownContainer = document.getElementById('inlinePW'); });
    await page.click('#inlinePW .fs-beacon >> nth=0');
    assert.equal(await page.evaluate(() => window.shownContainer === document.getElementById('inlinePW')), true);
    assert.equal(await page.evaluate(() => document.querySelector('.modal-overlay.open')), null);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('stored positions and image addresses reach the markup only as numbers and escaped values', async () => {
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    const image = 'data:image/png;base64,AAAA" onerror="window.injected=1" x="';
    const drawn = await page.evaluate((image) => {
      slides = [{ id: 's1', name: 'a.png', file: null, dataUrl: image }, { id: 's2', name: 'b.png', file: null, dataUrl: image }];
      hotspots = {
        s1: [
          { x: '10%;background:red" onmouseover="window.injected=1', y: '12.5' },
          { x: null, y: {} },
          { x: 40 },
        ],
        s2: 'not a list',
      };
      switchStep(4);
      const shown = () => ({
        src: document.querySelector('#inlinePW img').getAttribute('src'),
        elements: [...document.querySelectorAll('#inlinePW *')].map((el) => `${el.tagName}:${el.getAttributeNames().join(',')}`),
        positions: [...document.querySelectorAll('#inlinePW .fs-beacon')].map((m) => [m.style.left, m.style.top]),
      });
      const first = shown();
      inlineGoTo(1);
      return [first, shown()];
    }, image);
    assert.deepEqual(drawn[0], {
      src: image,
      elements: ['DIV:class', 'IMG:class,src', 'DIV:class,style', 'DIV:class,style', 'DIV:class,style'],
      positions: [['0%', '12.5%'], ['0%', '0%'], ['40%', '0%']],
    });
    assert.deepEqual(drawn[1], { src: image, elements: ['DIV:class', 'IMG:class,src'], positions: [] });
    assert.equal(await page.evaluate(() => window.injected), undefined);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('the navigation row follows the page shown; the ends disable their button', async () => {
  const cases = [
    { count: 1, at: 0, prev: true, next: true, info: '1 / 1' },
    { count: 3, at: 0, prev: true, next: false, info: '1 / 3' },
    { count: 3, at: 1, prev: false, next: false, info: '2 / 3' },
    { count: 3, at: 2, prev: false, next: true, info: '3 / 3' },
  ];
  const { context, page, expectNoErrors } = await openEditor(browser);
  try {
    for (const { count, at, prev, next, info } of cases) {
      await showPreviewOf(page, { count });
      await page.evaluate((i) => inlineGoTo(i), at);
      const s = await page.evaluate(previewState);
      const dots = Array.from({ length: count }, (_, i) => (i === at ? 'ild active' : 'ild'));
      assert.deepEqual({ prev: s.prev, next: s.next, info: s.info, dots: s.dots, page: s.pw.page },
        { prev, next, info, dots, page: at }, `page ${at + 1} of ${count}`);
    }
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('with 150 pages the buttons and the counter stay in the preview box and the dots scroll to the current one', async (t) => {
  const controls = ['inlinePrev', 'inlineNext', 'inlinePageInfo'];
  const { context, page, expectNoErrors } = await openPreview(browser, { count: 150 });
  try {
    await page.selectOption('#animSelect', 'none');
    for (const viewport of [{ width: 1280, height: 900 }, { width: 800, height: 900 }]) {
      await t.test(`in a window of ${viewport.width} × ${viewport.height}`, async () => {
        await page.setViewportSize(viewport);
        await page.evaluate(() => { inlinePage = 0; switchStep(4); });
        assert.deepEqual(await controlsLayout(page, controls, 'inlinePreview'), laidOut(controls));
        await clickWhereItLies(page, '#inlineNext');
        await clickWhereItLies(page, '#inlineNext');
        await clickWhereItLies(page, '#inlinePrev');
        assert.equal((await page.evaluate(previewState)).info, '2 / 150');

        await clickLastDot(page, 'inlineDots');
        const s = await page.evaluate(previewState);
        assert.deepEqual([s.inlinePage, s.info, s.next], [149, '150 / 150', true]);
        assert.equal(await activeDotShown(page, 'inlineDots'), true, 'the last dot after the jump to it');
        assert.deepEqual(await controlsLayout(page, controls, 'inlinePreview'), laidOut(controls));
      });
    }
    // Back on the step, and in a narrower window, the current dot is still to be seen.
    await page.evaluate(() => { inlinePage = 80; switchStep(3); switchStep(4); });
    assert.equal(await activeDotShown(page, 'inlineDots'), true, 'the current dot on entering the step');
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.evaluate(() => inlineGoTo(140));
    await page.setViewportSize({ width: 800, height: 900 });
    // The browser tells the page of the new size at its next frame.
    await nextFrames(page);
    assert.equal(await activeDotShown(page, 'inlineDots'), true, 'the current dot after the window narrowed');
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('the place is kept across visits and moves to the last page when slides were removed meanwhile', async () => {
  const { context, page, expectNoErrors } = await openPreview(browser, { count: 6 });
  try {
    await page.click('#inlineDots .ild >> nth=4');
    await page.click('.step-tab[data-step="3"]');
    await page.click('.step-tab[data-step="4"]');
    let s = await page.evaluate(previewState);
    assert.deepEqual([s.inlinePage, s.info, s.pw.page], [4, '5 / 6', 4]);

    await page.click('.step-tab[data-step="1"]');
    for (let n = 3; n > 0; n--) await page.click('#slideGrid .slide-card >> nth=0 >> .slide-remove');
    await page.click('.step-tab[data-step="4"]');
    s = await page.evaluate(previewState);
    assert.deepEqual([s.inlinePage, s.info, s.pw.page, s.next, s.prev], [2, '3 / 3', 2, true, false]);
    assert.deepEqual(s.dots, ['ild', 'ild', 'ild active']);
    expectNoErrors();
  } finally {
    await context.close();
  }
});

test('the editor carries the transitions under its own keyframe names, on a stage of deeper perspective', async () => {
  const { context, page, expectNoErrors } = await openPreview(browser, { count: 1 });
  try {
    const found = await page.evaluate(() => {
      const names = [];
      for (const sheet of [...document.styleSheets].filter((own) => !own.href)) {
        for (const rule of sheet.cssRules) if (rule.type === CSSRule.KEYFRAMES_RULE) names.push(rule.name);
      }
      return { names, perspective: getComputedStyle(document.getElementById('inlineStage')).perspective };
    });
    for (const name of ['animFade', 'animSlideL', 'animSlideR', 'animFlip', 'animZoom', 'curlTurn', 'curlTurnBack', 'curlShadowFade', 'fsPulse']) {
      assert.ok(found.names.includes(name), name);
    }
    assert.equal(found.names.some((name) => /^v[A-Z]/.test(name)), false);
    assert.equal(found.perspective, '1600px');
    expectNoErrors();
  } finally {
    await context.close();
  }
});
