// The hotspot step: the slide buttons, the chosen slide with its beacons, and placing a hotspot.

function renderHotspotSlideSelect() {
  var row = document.getElementById('hotspotSlideSelect');
  row.innerHTML = slides.map(function (s, i) {
    var classes = 'hotspot-slide-btn';
    if (s.id === activeHotspotSlide) classes += ' active';
    if (Array.isArray(hotspots[s.id]) && hotspots[s.id].length > 0) classes += ' has-hotspots';
    return '<button type="button" class="' + classes + '" onclick="selectHotspotSlide(' +
      escHtml(JSON.stringify(s.id)) + ')">' + (i + 1) + '</button>';
  }).join('');
  if (findHotspotSlide(activeHotspotSlide)) {
    renderHotspotCanvas();
    return;
  }
  activeHotspotSlide = null;
  document.getElementById('hotspotCanvasWrap').style.display = 'none';
  document.getElementById('hotspotList').innerHTML =
    '<p class="hotspot-list-empty">' + escHtml(t('selectSlide')) + '</p>';
}

function selectHotspotSlide(id) {
  activeHotspotSlide = id;
  renderHotspotSlideSelect();
}

function renderHotspotCanvas() {
  var slide = findHotspotSlide(activeHotspotSlide);
  if (!slide) return;
  var wrap = document.getElementById('hotspotCanvasWrap');
  wrap.style.display = '';
  document.getElementById('hotspotImg').src = slide.dataUrl;
  wrap.querySelectorAll('.hotspot-beacon').forEach(function (b) { b.remove(); });
  (activeHotspotList() || []).forEach(function (h, idx) {
    wrap.insertAdjacentHTML('beforeend', hotspotBeaconMarkup(h, idx));
  });
  renderHotspotList();
}

function hotspotBeaconMarkup(h, idx) {
  var type = hotspotType(h);
  var classes = 'hotspot-beacon' + (type === 'quiz' ? ' quiz-beacon' : type === 'text' ? ' text-beacon' : '');
  var label = hotspotText(h, 'label') || 'Untitled';
  return '<div class="' + classes + '" style="left:' + hotspotPercent(h.x) + '%;top:' + hotspotPercent(h.y) + '%"' +
    ' onclick="event.stopPropagation(); openHotspotModal(' + idx + ')">' +
    '<span class="hotspot-label-tip">' + escHtml(label) + '</span></div>';
}

// Per cent of the image's box as shown, to two decimals. toFixed rounds from the exact binary
// value of the quotient and takes the larger neighbour on a tie, which is "halves up" here,
// where positions are never negative; scaling by 100 first would add its own rounding error.
function percentOf(offset, size) {
  return Number(((offset / size) * 100).toFixed(2));
}

function placeHotspot(event) {
  var slide = findHotspotSlide(activeHotspotSlide);
  if (!slide) return;
  var box = document.getElementById('hotspotImg').getBoundingClientRect();
  var x = percentOf(event.clientX - box.left, box.width);
  var y = percentOf(event.clientY - box.top, box.height);
  var idx = addHotspot(openCourse, slide.id, newHotspot(x, y));
  renderHotspotCanvas();
  openHotspotModal(idx);
  updateStepStates();
}
