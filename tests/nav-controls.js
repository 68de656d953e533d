// Where the controls of a navigation row lie, as the learner or author meets them: in the window,
// within their box, reachable by a click, and the row of dots showing the current page's dot.
'use strict';

// For each id: whether its box lies wholly in the window and in the element `within` (the window
// when none), whether a click at its centre reaches it, and on how many lines its text runs.
function controlsLayout(page, ids, within) {
  return page.evaluate(({ ids, within }) => {
    const frame = within ? document.getElementById(within).getBoundingClientRect()
      : { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    const inside = (box) => box.left >= Math.max(frame.left, 0) && box.top >= Math.max(frame.top, 0) &&
      box.right <= Math.min(frame.right, innerWidth) && box.bottom <= Math.min(frame.bottom, innerHeight);
    return Object.fromEntries(ids.map((id) => {
      const element = document.getElementById(id);
      const box = element.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      const text = document.createRange();
      text.selectNodeContents(element);
      const lines = new Set([...text.getClientRects()].map((r) => Math.round(r.top))).size;
      return [id, { inside: inside(box), reached: !!hit && element.contains(hit), lines }];
    }));
  }, { ids, within });
}

// What every control should show: inside, reached, and its text on one line.
function laidOut(ids) {
  return Object.fromEntries(ids.map((id) => [id, { inside: true, reached: true, lines: 1 }]));
}

// Whether the current page's dot lies wholly within the visible part of its row and the window.
// The browser scrolls by whole pixels, so a row of fractional width may cut the last dot by less
// than one.
function activeDotShown(page, rowId) {
  return page.evaluate((rowId) => {
    const row = document.getElementById(rowId);
    const dot = row.querySelector('.active').getBoundingClientRect();
    const seen = row.getBoundingClientRect();
    return dot.left > Math.max(seen.left, 0) - 1 && dot.right < Math.min(seen.right, innerWidth) + 1;
  }, rowId);
}

// How far the current dot lies from the middle of its row, in pixels, once the row has stopped
// scrolling (keyboard scrolling is smooth); fails after two seconds of motion with what it saw.
async function activeDotOffset(page, rowId) {
  return page.evaluate(async (rowId) => {
    const row = document.getElementById(rowId);
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    const seen = [];
    for (const until = Date.now() + 2000; Date.now() < until;) {
      seen.push(row.scrollLeft);
      if (seen.length > 3 && seen.slice(-4).every((x) => x === seen[seen.length - 1])) {
        const dot = row.querySelector('.active').getBoundingClientRect();
        const box = row.getBoundingClientRect();
        return dot.left + dot.width / 2 - (box.left + box.width / 2);
      }
      await frame();
    }
    throw new Error(`the row of dots kept scrolling for two seconds: ${seen.slice(-10).join(', ')}`);
  }, rowId);
}

// Clicks the middle of an element's box with the mouse, as it lies: unlike Playwright's click, it
// scrolls nothing into view first, so that a control outside the window is missed.
async function clickWhereItLies(page, selector) {
  const box = await page.evaluate((selector) => {
    const r = document.querySelector(selector).getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, selector);
  await page.mouse.click(box.x, box.y);
}

// Scrolls a row of dots to its far end, as a learner drags its scroll bar, and clicks the last dot.
async function clickLastDot(page, rowId) {
  await page.evaluate((rowId) => {
    const row = document.getElementById(rowId);
    row.scrollLeft = row.scrollWidth;
  }, rowId);
  await clickWhereItLies(page, `#${rowId} > :last-child`);
}

module.exports = { controlsLayout, laidOut, activeDotShown, activeDotOffset, clickWhereItLies, clickLastDot };
