// The lightbox over the course: a video (YouTube, Vimeo or an MP4 file of the package), a text note
// or a quiz. Every author's text reaches it as text: escaped markup or textContent.
var YOUTUBE_ID = /(?:v=|youtu\.be\/)([A-Za-z0-9_-]+)/;
var VIMEO_ID = /vimeo\.com\/(\d+)/;

// Only the id is taken from the author's link, so the address is always the player's own.
function getEmbedUrl(h) {
  var src = h.videoSrc == null ? '' : String(h.videoSrc);
  var match;
  if (h.videoType === 'youtube' && (match = YOUTUBE_ID.exec(src))) {
    return 'https://www.youtube.com/embed/' + match[1] + '?autoplay=1';
  }
  if (h.videoType === 'vimeo' && (match = VIMEO_ID.exec(src))) {
    return 'https://player.vimeo.com/video/' + match[1] + '?autoplay=1';
  }
  return 'about:blank';
}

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
}

// Emptying the content ends any video that plays.
function closeLb() {
  document.getElementById('lightbox').classList.remove('open');
  document.getElementById('lbContent').innerHTML = '';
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
