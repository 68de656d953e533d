// The course pages: one per slide, in slide order; the first is the cover, the last the back cover.

function computePages() {
  pages = coursePages(slides);
}

function coursePages(slideList) {
  return slideList.map(function (slide, idx) {
    return { type: coursePageType(idx, slideList.length), slideIndices: [idx] };
  });
}

function coursePageType(idx, count) {
  if (idx === 0) return 'cover';
  if (idx === count - 1) return 'back';
  return 'single';
}
