// Step 1 slide grid: one card per slide, drawn whole from `slides`; a card knows only its position.

// A change while step 1 is hidden leaves the grid stale until the step is shown again, and
// additions that land in one frame share one redraw.
var slideGridStale = false;
var slideGridFrame = 0;
// Each slide's image element in the grid, kept from one drawing to the next (the order list keeps
// its own). A new element would read and decode the data URL all over again, since the browser
// keeps no image by such an address: seconds of work at a hundred slides.
var slideGridImages = new WeakMap();

function renderSlideGrid() {
  slideGridStale = false;
  replaceSlideItems(document.getElementById('slideGrid'), slides.map(slideCardHtml).join(''), slideGridImages);
}

// Replaces the container's content with the new items of `html`. Each item's `img` stands for its
// slide's image: the element shown there before takes its place, with its class and alternative text.
function replaceSlideItems(container, html, shownImages) {
  var items = document.createElement('div');
  items.innerHTML = html;
  items.querySelectorAll('img').forEach(function (placeholder, idx) {
    var img = slideImage(slides[idx], shownImages);
    img.className = placeholder.className;
    img.alt = placeholder.alt;
    placeholder.replaceWith(img);
  });
  container.replaceChildren(...items.childNodes);
}

// The data URL is set as a property: written into markup, it would be parsed whole on every redraw.
// It is kept beside the element, since reading it back from the element copies it.
function slideImage(slide, shownImages) {
  var shown = shownImages.get(slide);
  if (shown && shown.dataUrl === slide.dataUrl) return shown.img;
  var img = document.createElement('img');
  img.src = slide.dataUrl;
  shownImages.set(slide, { dataUrl: slide.dataUrl, img: img });
  return img;
}

// The import's own decoded image becomes the slide's image in the grid, rather than a second copy.
function keepSlideGridImage(slide, img) {
  slideGridImages.set(slide, { dataUrl: slide.dataUrl, img: img });
}

function slideCardHtml(slide, idx) {
  return '<div class="slide-card" draggable="true" style="animation-delay: ' + (idx * 60) + 'ms"' +
    ' ondragstart="onDragStart(event, ' + idx + ')" ondragenter="onDragOver(event)" ondragover="onDragOver(event)"' +
    ' ondrop="onDrop(event, ' + idx + ')" ondragend="onDragEnd(event)">' +
    '<img alt="Slide ' + (idx + 1) + '">' +
    '<span class="slide-num">' + (idx + 1) + '</span>' +
    '<button class="slide-remove" onclick="event.stopPropagation(); removeSlide(' + idx + ')">\u00d7</button>' +
    '<span class="drag-handle">\u2630 drag</span>' +
    '</div>';
}

function slideGridShown() {
  return currentStep === 1;
}

// Redraws the grid now when it is shown, else when step 1 is next entered.
function redrawSlideGrid() {
  if (slideGridShown()) renderSlideGrid();
  else slideGridStale = true;
}

// Redraws the grid at the next frame, once for all the changes made until then.
function redrawSlideGridNextFrame() {
  slideGridStale = true;
  if (!slideGridFrame) slideGridFrame = requestAnimationFrame(drawStaleSlideGridFrame);
}

function drawStaleSlideGridFrame() {
  slideGridFrame = 0;
  drawStaleSlideGrid();
}

function drawStaleSlideGrid() {
  if (slideGridStale && slideGridShown()) renderSlideGrid();
}

function removeSlide(idx) {
  if (!removeCourseSlide(openCourse, idx)) return;
  redrawSlideGrid();
  computePages();
  updateStepStates();
}

function onDragStart(e, idx) {
  dragSrcIndex = idx;
  e.currentTarget.classList.add('dragging');
  startSlideDrag(e, idx);
}

// A drag that carries no data ends at once in WebKitGTK; a type of our own is never dropped into
// a text field the way plain text would be.
function startSlideDrag(e, idx) {
  e.dataTransfer.effectAllowed = 'move';
  e.dataTransfer.setData('application/x-lessora-slide', String(idx));
}

// Entering a card accepts the drop as passing over it does: WebKit sends only a dragenter when the
// pointer comes onto another element, and a drop that follows at once goes by that event alone.
function onDragOver(e) {
  e.preventDefault();
  e.dataTransfer.dropEffect = 'move';
}

// Position 0 is a real source, so "no drag" is told apart by null alone.
function onDrop(e, idx) {
  e.preventDefault();
  if (dragSrcIndex === null || dragSrcIndex === idx) return;
  moveSlide(openCourse, dragSrcIndex, idx);
  dragSrcIndex = null;
  renderSlideGrid();
  computePages();
}

function onDragEnd(e) {
  e.currentTarget.classList.remove('dragging');
  dragSrcIndex = null;
}
