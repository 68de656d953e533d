// The editor's preview step on seeded slides, and what it shows.
'use strict';
const { openEditor } = require('./harness');
const { seedSlides } = require('./slide-lists');

// Opens the editor on step 4 with `count` slides (s1, s2, ...; each its own colour) whose hotspot
// lists are `lists` by slide id (none for the others). With `clock`, the page's timers run on
// Playwright's fake clock, standing still until a test moves it.
async function openPreview(browser, { count = 3, lists = {}, clock = false } = {}) {
  const editor = await openEditor(browser);
  try {
    if (clock) {
      await editor.page.clock.install();
      await editor.page.clock.pauseAt(new Date('2030-01-01T00:00:00Z'));
    }
    await showPreviewOf(editor.page, { count, lists });
    return editor;
  } catch (error) {
    await editor.context.close();
    throw error;
  }
}

// Replaces the course with `count` seeded slides and `lists`, and enters step 4 on its first page.
async function showPreviewOf(page, { count = 3, lists = {} } = {}) {
  await seedSlides(page, Array.from({ length: count }, (_, i) => `slide${i + 1}.png`));
  await page.evaluate((lists) => {
    Object.keys(hotspots).forEach((id) => { hotspots[id] = lists[id] || []; });
    inlinePage = 0;
    switchStep(4);
  }, lists);
}

// What the preview shows: the position, the busy flag, the navigation, and the stage's content
// (the page container and, during a curl, the stack with the page under and the page turning).
// Pages are told apart by their slide's image: `page` is the slide's position, null for none.
function previewState() {
  const shownSlide = (el) => {
    const img = el && el.querySelector('img');
    return img ? slides.findIndex((s) => s.dataUrl === img.getAttribute('src')) : null;
  };
  const markers = (el) => (el ? el.querySelectorAll('.fs-beacon').length : null);
  const pw = document.getElementById('inlinePW');
  const stack = document.querySelector('#inlineStage > .curl-stack');
  const style = pw && getComputedStyle(pw);
  return {
    inlinePage, inlineAnimating, selectedAnimation,
    info: document.getElementById('inlinePageInfo').textContent,
    dots: [...document.querySelectorAll('#inlineDots > div')].map((d) => d.className),
    prev: document.getElementById('inlinePrev').disabled,
    next: document.getElementById('inlineNext').disabled,
    pw: pw && {
      page: shownSlide(pw), className: pw.className, inStage: pw.parentElement.id === 'inlineStage', markers: markers(pw),
      transform: pw.style.transform, opacity: pw.style.opacity, transition: pw.style.transition,
      animation: style.animationName === 'none' ? [] : [style.animationName, style.animationDuration],
    },
    stack: stack && {
      className: stack.className,
      layers: [...stack.children].map((c) => c.className),
      under: shownSlide(stack.querySelector('.curl-next')),
      underMarkers: markers(stack.querySelector('.curl-next')),
      turning: shownSlide(stack.querySelector('.curl-old')),
      turningMarkers: markers(stack.querySelector('.curl-old')),
      turningIds: stack.querySelectorAll('.curl-old [id]').length,
      turn: getComputedStyle(stack.querySelector('.curl-old')).animationName,
    },
  };
}

module.exports = { openPreview, showPreviewOf, previewState };
