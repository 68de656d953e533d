// The course pages: one per slide, in slide order; the first is the cover, the last the back cover.

function computePages() {
  pages = slides.map(function (slide, idx) {
    return { type: coursePageType(idx), slideIndices: [idx] };
  });
}

function coursePageType(idx) {
  if (idx === 0) return 'cover';
  if (idx === slides.length - 1) return 'back';
  return 'single';
}
