// Slides put into the editor as an opened project puts them, and drags in the slide grid and the
// slide-order list as the browser delivers them.
'use strict';

// One slide per name, each a small PNG of its own colour so that cards can be told apart.
function seedSlides(page, names) {
  return page.evaluate((slideNames) => {
    slides = slideNames.map((name, i) => {
      const canvas = document.createElement('canvas');
      canvas.width = 16;
      canvas.height = 9;
      const context = canvas.getContext('2d');
      context.fillStyle = `hsl(${i * 40}, 80%, 50%)`;
      context.fillRect(0, 0, 16, 9);
      return { id: `s${i + 1}`, name, file: null, dataUrl: canvas.toDataURL('image/png') };
    });
    hotspots = {};
    transcripts = {};
    slides.forEach((slide) => {
      hotspots[slide.id] = [{ label: `spot of ${slide.name}` }];
      transcripts[slide.id] = `text of ${slide.name}`;
    });
    slideIdCounter = slides.length;
    renderSlideGrid();
    computePages();
  }, names);
}

// Drags the item at position `from` onto the one at `to` (counted from 0) among the elements
// matching `selector`: drag start, drag over and drop on the target, drag end on the source.
function dragItem(page, selector, from, to) {
  return page.evaluate(({ selector, from, to }) => {
    const items = document.querySelectorAll(selector);
    const source = items[from];
    const target = items[to];
    const transfer = new DataTransfer();
    const fire = (element, type) => element.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    fire(source, 'dragstart');
    const markedWhileDragging = source.classList.contains('dragging');
    const overAccepted = !fire(target, 'dragover');
    const dropCancelled = !fire(target, 'drop');
    fire(source, 'dragend');
    return { markedWhileDragging, overAccepted, dropCancelled, stillMarked: source.classList.contains('dragging') };
  }, { selector, from, to });
}

// What the author sees and what the other parts read, after a change of the slides.
function listState(page) {
  return page.evaluate(() => {
    const colourOf = (img) => img.getAttribute('src');
    return {
      names: slides.map((s) => s.name),
      ids: slides.map((s) => s.id),
      keptData: slides.every((s) => transcripts[s.id] === `text of ${s.name}` && hotspots[s.id][0].label === `spot of ${s.name}`),
      pages: pages.map((p) => `${p.type}:${p.slideIndices.join(',')}`),
      cardNumbers: [...document.querySelectorAll('#slideGrid .slide-card .slide-num')].map((el) => el.textContent),
      cardsMatch: [...document.querySelectorAll('#slideGrid .slide-card img')].map(colourOf).join() === slides.map((s) => s.dataUrl).join(),
      rowLabels: [...document.querySelectorAll('#slideOrderList .order-label')].map((el) => el.textContent),
      rowNames: [...document.querySelectorAll('#slideOrderList .order-num')].map((el) => el.textContent),
      dragSources: [dragSrcIndex, orderDragSrcIndex],
    };
  });
}

module.exports = { seedSlides, dragItem, listState };
