// Step 1 slide grid: one card per slide, drawn whole from `slides`; a card knows only its position.

function renderSlideGrid() {
  document.getElementById('slideGrid').innerHTML = slides.map(slideCardHtml).join('');
}

function slideCardHtml(slide, idx) {
  return '<div class="slide-card" draggable="true" style="animation-delay: ' + (idx * 60) + 'ms"' +
    ' ondragstart="onDragStart(event, ' + idx + ')" ondragover="onDragOver(event)"' +
    ' ondrop="onDrop(event, ' + idx + ')" ondragend="onDragEnd(event)">' +
    '<img src="' + escHtml(slide.dataUrl) + '" alt="Slide ' + (idx + 1) + '">' +
    '<span class="slide-num">' + (idx + 1) + '</span>' +
    '<button class="slide-remove" onclick="event.stopPropagation(); removeSlide(' + idx + ')">\u00d7</button>' +
    '<span class="drag-handle">\u2630 drag</span>' +
    '</div>';
}

function removeSlide(idx) {
  var removed = slides.splice(idx, 1)[0];
  delete hotspots[removed.id];
  delete transcripts[removed.id];
  slidesChanged();
}

// Takes the slide out and puts it back at the target's position, counted after the taking out.
function moveSlide(fromIdx, toIdx) {
  var moved = slides.splice(fromIdx, 1)[0];
  slides.splice(toIdx, 0, moved);
}

function onDragStart(e, idx) {
  dragSrcIndex = idx;
  e.currentTarget.classList.add('dragging');
  e.dataTransfer.effectAllowed = 'move';
}

function onDragOver(e) {
  e.preventDefault();
  e.dataTransfer.dropEffect = 'move';
}

// Position 0 is a real source, so "no drag" is told apart by null alone.
function onDrop(e, idx) {
  e.preventDefault();
  if (dragSrcIndex === null || dragSrcIndex === idx) return;
  moveSlide(dragSrcIndex, idx);
  dragSrcIndex = null;
  renderSlideGrid();
  computePages();
}

function onDragEnd(e) {
  e.currentTarget.classList.remove('dragging');
  dragSrcIndex = null;
}
