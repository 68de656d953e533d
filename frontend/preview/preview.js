// The preview step: the course pages as the exported viewer shows them, with the chosen transition,
// page dots and previous and next buttons. A hotspot is only a pulsing marker that does nothing.
var inlinePage = 0;
var inlineAnimating = false;

// The preview as a display of the page transitions. The transition is read at each step, the
// position moves only when a curl lands, so that a redraw meanwhile still shows the page being
// left, and a jump by dot never animates.
var inlineDisplay = {
  stage: document.getElementById('inlineStage'),
  containerId: 'inlinePW',
  transition: function () { return selectedAnimation; },
  pageCount: function () { return pages.length; },
  position: function () { return inlinePage; },
  moveTo: function (i) { inlinePage = i; },
  busy: function () { return inlineAnimating; },
  setBusy: function (flag) { inlineAnimating = flag; },
  draw: function (animClass) { renderInlinePreview(animClass); },
  buildCurlPage: function (i) { return inlinePageContainer(i, false); },
  curlMovesFirst: false,
  jumpsAnimate: false,
};

function renderInlinePreview(animClass) {
  computePages();
  if (!pages.length) {
    showEmptyPreview();
    return;
  }
  if (inlinePage > pages.length - 1) inlinePage = pages.length - 1;
  swapPage(inlineDisplay.stage, inlinePageContainer(inlinePage, true), animClass);
  updateInlineNav();
}

function showEmptyPreview() {
  inlineDisplay.stage.innerHTML = '<p class="inline-preview-empty">Add slides to preview</p>';
  document.getElementById('inlineDots').innerHTML = '';
  document.getElementById('inlinePrev').disabled = true;
  document.getElementById('inlineNext').disabled = true;
  document.getElementById('inlinePageInfo').textContent = '';
}

// The page's slides and hotspots come from the same mapping the export hands the viewer.
function inlinePageContainer(pageIndex, withMarkers) {
  var course = snapshotCourse();
  var images = courseImages(course);
  var container = document.createElement('div');
  container.className = 'fs-page-wrap';
  container.id = 'inlinePW';
  container.innerHTML = courseManifest(course).pages[pageIndex].slides.map(function (slide) {
    return '<div class="fs-slide-wrap"><img class="single" src="' + escHtml(String(images[slide.index] || '')) + '">' +
      (withMarkers ? slide.hotspots.map(markerMarkup).join('') : '') + '</div>';
  }).join('');
  return container;
}

// Stored positions may be anything; the markup only ever gets numbers.
function markerMarkup(h) {
  return '<div class="fs-beacon" style="left:' + markerPercent(h.x) + '%;top:' + markerPercent(h.y) + '%"></div>';
}

function markerPercent(value) {
  var n = Number(value);
  return isFinite(n) ? n : 0;
}

function updateInlineNav() {
  var dots = '';
  for (var i = 0; i < pages.length; i++) {
    dots += '<div class="ild' + (i === inlinePage ? ' active' : '') + '" onclick="inlineGoTo(' + i + ')"></div>';
  }
  document.getElementById('inlineDots').innerHTML = dots;
  document.getElementById('inlinePrev').disabled = inlinePage === 0;
  document.getElementById('inlineNext').disabled = inlinePage === pages.length - 1;
  document.getElementById('inlinePageInfo').textContent = (inlinePage + 1) + ' / ' + pages.length;
  // After the counter, whose width changes the dots' room.
  showActiveDot(document.getElementById('inlineDots'));
}

// A resized window changes the dots' room.
window.addEventListener('resize', function () { showActiveDot(document.getElementById('inlineDots')); });

function inlineGo(dir) {
  stepPage(inlineDisplay, dir);
}

function inlineGoTo(i) {
  jumpToPage(inlineDisplay, i);
}

// The new transition applies from the next step; the page shown is redrawn at once, unanimated.
function onAnimationChange() {
  selectedAnimation = document.getElementById('animSelect').value;
  renderInlinePreview();
}
