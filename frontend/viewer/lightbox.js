// The lightbox over the course: a video (YouTube, Vimeo or an MP4 file of the package), a text note
// or a quiz. Every author's text reaches it as text: escaped markup or textContent.

// The file name is one path segment: "#", "?" and "%" in it must not end or alter the address.
function mp4Url(name) {
  return 'videos/' + encodeURIComponent(name);
}

function openLb(hJson, qid) {
  var h = withHotspotDefaults(JSON.parse(hJson));
  var title = document.getElementById('lbTitle');
  var content = document.getElementById('lbContent');
  if (h.type === 'quiz') {
    title.textContent = '';
    content.innerHTML = quizMarkup(h, qid || '');
    content.setAttribute('data-feedback-correct', h.feedbackCorrect || 'Correct!');
    content.setAttribute('data-feedback-incorrect', h.feedbackIncorrect || 'Incorrect.');
  } else if (h.type === 'text') {
    title.textContent = h.label || 'Info';
    content.innerHTML = '<div class="lb-text">' + esc(h.textContent) + '</div>';
  } else {
    title.textContent = h.videoTitle || h.label;
    content.innerHTML = h.videoType === 'mp4'
      ? '<video controls autoplay><source type="video/mp4" src="' + escAttr(mp4Url(h.videoSrc)) + '"></video>'
      : '<iframe src="' + escAttr(getEmbedUrl(h)) + '" allow="autoplay; fullscreen" allowfullscreen></iframe>';
  }
  var lightbox = document.getElementById('lightbox');
  lightbox.classList.add('open');
  // The browser keeps the place a long content was scrolled to; every opening starts at the top.
  lightbox.scrollTop = 0;
  holdFocusInLightbox();
}

// Emptying the content ends any video that plays.
function closeLb() {
  document.getElementById('lightbox').classList.remove('open');
  document.getElementById('lbContent').innerHTML = '';
  releaseFocusFromLightbox();
}

// While the lightbox is open the course behind it is inert, so that neither a key nor a click
// reaches it, and the close button holds the focus: it is there for every kind of content, at the
// top, so taking the focus scrolls nothing away, and a key pressed at once cannot answer a quiz.
// The element that had the focus, the beacon that was clicked or pressed, gets it back on closing.
var lbReturnFocus = null;

function holdFocusInLightbox() {
  // A script that opens it again over itself must not make the close button the one to return to.
  if (!lbReturnFocus) lbReturnFocus = document.activeElement;
  document.getElementById('lbClose').focus();
  lightboxBackground().forEach(function (el) { el.inert = true; });
}

function releaseFocusFromLightbox() {
  lightboxBackground().forEach(function (el) { el.inert = false; });
  var back = lbReturnFocus;
  lbReturnFocus = null;
  if (back && back.isConnected) back.focus();
}

function lightboxBackground() {
  return Array.prototype.filter.call(document.body.children, function (el) { return el.id !== 'lightbox'; });
}

function keepFocusInLightbox(event) {
  var lightbox = document.getElementById('lightbox');
  cycleFocusWithin(lightbox, visibleControls(lightbox, 'button, input, video, iframe'), event);
}

function attachLightboxHandlers() {
  var lightbox = document.getElementById('lightbox');
  document.getElementById('lbClose').addEventListener('click', closeLb);
  lightbox.addEventListener('click', function (e) {
    if (e.target === lightbox || e.target.closest('#quizContinue')) {
      closeLb();
      return;
    }
    var option = e.target.closest('.quiz-opt-btn');
    if (option && !option.classList.contains('quiz-check-label') && !option.disabled &&
        option.parentNode.getAttribute('data-quiz-type') === 'single') {
      answerSingle(option);
    }
    var check = e.target.closest('.quiz-check-btn');
    if (check && !check.disabled) checkMultiple(check);
  });
}
