// Step 2 slide order: the slides as rows labelled with their role in the course, reordered by dragging.

var orderDragSrcIndex = null;
// Each slide's image element in the list, kept from one drawing to the next, as in the grid.
var slideOrderImages = new WeakMap();

function renderSlideOrder() {
  var list = document.getElementById('slideOrderList');
  if (slides.length === 0) {
    list.innerHTML = '<p class="order-empty">Add slides in Step 1 first.</p>';
    return;
  }
  replaceSlideItems(list, slides.map(slideOrderRowHtml).join(''), slideOrderImages);
}

function slideOrderRowHtml(slide, idx) {
  return '<div class="slide-order-item" draggable="true"' +
    ' ondragstart="onOrderDragStart(event, ' + idx + ')" ondragenter="onOrderDragOver(event)"' +
    ' ondragover="onOrderDragOver(event)"' +
    ' ondrop="onOrderDrop(event, ' + idx + ')" ondragend="onOrderDragEnd(event)">' +
    '<span class="order-drag">\u2630</span>' +
    '<img class="order-thumb" alt="Slide ' + (idx + 1) + '">' +
    '<div class="order-info"><div class="order-num">' + escHtml(slide.name) + '</div></div>' +
    '<span class="order-label">' + escHtml(slideRoleLabel(idx)) + '</span>' +
    '</div>';
}

function slideRoleLabel(idx) {
  if (idx === 0) return t('cover');
  if (idx === slides.length - 1) return t('backCover');
  return t('slide') + ' ' + (idx + 1);
}

function onOrderDragStart(e, idx) {
  orderDragSrcIndex = idx;
  e.currentTarget.classList.add('dragging');
  startSlideDrag(e, idx);
}

function onOrderDragOver(e) {
  e.preventDefault();
  e.dataTransfer.dropEffect = 'move';
}

function onOrderDrop(e, idx) {
  e.preventDefault();
  if (orderDragSrcIndex === null || orderDragSrcIndex === idx) return;
  moveSlide(openCourse, orderDragSrcIndex, idx);
  orderDragSrcIndex = null;
  computePages();
  renderSlideOrder();
  redrawSlideGrid();
}

function onOrderDragEnd(e) {
  e.currentTarget.classList.remove('dragging');
  orderDragSrcIndex = null;
}
