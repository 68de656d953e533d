// The list of the chosen slide's hotspots below its image.

function renderHotspotList() {
  var listEl = document.getElementById('hotspotList');
  var list = activeHotspotList();
  if (!list || list.length === 0) {
    listEl.innerHTML = '<p class="hotspot-list-empty">' + escHtml(t('noHotspots')) + '</p>';
    return;
  }
  listEl.innerHTML = list.map(hotspotListItem).join('');
}

function hotspotListItem(h, idx) {
  var type = hotspotType(h);
  var dotClass = 'hl-color' + (type === 'quiz' ? ' quiz' : type === 'text' ? ' text' : '');
  return '<div class="hotspot-list-item">' +
    '<span class="' + dotClass + '"></span>' +
    '<div class="hl-info"><strong>' + escHtml(hotspotText(h, 'label') || 'Untitled') + '</strong>' +
    '<div class="hl-summary">' + hotspotSummary(h) + '</div></div>' +
    '<button type="button" class="btn btn-secondary hl-btn" onclick="openHotspotModal(' + idx + ')">Edit</button>' +
    '<button type="button" class="btn btn-danger hl-btn" onclick="deleteHotspot(' + idx + ')">✕</button>' +
    '</div>';
}

// The summary line as markup: every author's text in it is cut first and escaped after.
function hotspotSummary(h) {
  var type = hotspotType(h);
  if (type === 'quiz') {
    var answers = h.answerType === 'multiple' ? t('manyCorrect') : t('oneCorrect');
    return 'Quiz (' + escHtml(answers) + ') - ' + summaryPart(hotspotText(h, 'question'), 40, '(no question)');
  }
  if (type === 'text') {
    return 'Text - ' + summaryPart(hotspotText(h, 'textContent'), 50, '(no content)');
  }
  var kind = hotspotText(h, 'videoType') || 'youtube';
  return escHtml(kind.toUpperCase()) + ' - ' + summaryPart(hotspotText(h, 'videoSrc'), 40, '(no source)');
}

function summaryPart(text, limit, whenEmpty) {
  if (text === '') return whenEmpty;
  return escHtml(cutText(text, limit));
}

// Cut at a count of UTF-16 code units; "..." marks only a text that was longer.
function cutText(text, limit) {
  return text.length > limit ? text.slice(0, limit) + '...' : text;
}

function deleteHotspot(idx) {
  var list = activeHotspotList();
  if (!list || !(idx >= 0 && idx < list.length)) return;
  removeHotspot(openCourse, activeHotspotSlide, list[idx]);
  renderHotspotCanvas();
  updateStepStates();
}
