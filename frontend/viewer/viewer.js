// The course viewer: drawing a course page with its beacons, the navigation bar and the controls.
var cur = 0;
var animating = false;
// Quiz identity -> whether the learner's last answer to that quiz was right.
var quizResults = {};
var bookWrap = document.getElementById('bookWrap');
var HOTSPOT_LABELS = { quiz: 'Quiz', text: 'Text' };

function esc(s) {
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

function escAttr(s) {
  return esc(s).replace(/"/g, '&quot;');
}

// Older or hand-edited courses may lack members; each missing one takes a new hotspot's value, so
// that every later step can rely on complete records.
function withHotspotDefaults(h) {
  var src = h && typeof h === 'object' ? h : {};
  function text(name, fallback) { return src[name] == null ? fallback : String(src[name]); }
  function number(name) { var n = Number(src[name]); return src[name] != null && isFinite(n) ? n : 0; }
  return {
    x: number('x'), y: number('y'), label: text('label', ''), type: text('type', 'video'),
    videoType: text('videoType', 'youtube'), videoSrc: text('videoSrc', ''), videoTitle: text('videoTitle', ''),
    textContent: text('textContent', ''), question: text('question', ''), answerType: text('answerType', 'single'),
    options: Array.isArray(src.options) ? src.options.map(withOptionDefaults) : [],
    feedbackCorrect: text('feedbackCorrect', ''), feedbackIncorrect: text('feedbackIncorrect', ''),
  };
}

function withOptionDefaults(o) {
  var src = o && typeof o === 'object' ? o : {};
  return { text: src.text == null ? '' : String(src.text), correct: src.correct === true };
}

function fillCourseDefaults() {
  pages.forEach(function (page) {
    page.slides = Array.isArray(page.slides) ? page.slides : [];
    page.slides.forEach(function (slide) {
      slide.hotspots = Array.isArray(slide.hotspots) ? slide.hotspots.map(withHotspotDefaults) : [];
    });
  });
}

// Unique to one quiz hotspot of the course and the same at every drawing of its page.
function quizId(pageIndex, slideIndex, hotspotIndex) {
  return 'q' + pageIndex + '-' + slideIndex + '-' + hotspotIndex;
}

// The viewer as a display of the page transitions: the course's one transition, the position
// moved as a curl starts, and jumps by dot with their entrance.
var viewerDisplay = {
  stage: bookWrap,
  containerId: 'pc',
  transition: function () { return anim; },
  pageCount: function () { return pages.length; },
  position: function () { return cur; },
  moveTo: function (i) { cur = i; },
  busy: function () { return animating; },
  setBusy: function (flag) { animating = flag; },
  draw: render,
  buildCurlPage: buildPageContainer,
  curlMovesFirst: true,
  jumpsAnimate: true,
};

function go(d) {
  stepPage(viewerDisplay, d);
}

function goTo(i) {
  jumpToPage(viewerDisplay, i);
}

function render(animClass) {
  swapPage(bookWrap, buildPageContainer(cur), animClass);
  updateNav();
}

function buildPageContainer(pageIndex) {
  var container = document.createElement('div');
  container.className = 'page-container';
  container.id = 'pc';
  container.innerHTML = pages[pageIndex].slides.map(function (slide, s) {
    return '<div class="slide-wrap"><img class="page-slide single" src="' + escAttr(images[slide.index]) + '">' +
      slide.hotspots.map(function (h, n) {
        return beaconMarkup(h, h.type === 'quiz' ? quizId(pageIndex, s, n) : '');
      }).join('') + '</div>';
  }).join('');
  return container;
}

function beaconMarkup(h, qid) {
  var kind = h.type === 'quiz' ? ' quiz-beacon' : h.type === 'text' ? ' text-beacon' : '';
  var label = h.label || HOTSPOT_LABELS[h.type] || 'Video';
  // Reached by Tab in the page's order and named by its label, for learners without a pointer.
  return '<div class="beacon' + kind + '" style="left:' + h.x + '%;top:' + h.y + '%"' +
    ' tabindex="0" role="button" aria-label="' + escAttr(label) + '"' +
    ' data-hotspot="' + escAttr(JSON.stringify(h)) + '"' + (qid ? ' data-quiz-id="' + qid + '"' : '') + '>' +
    '<div class="b-label">' + esc(label) + '</div></div>';
}

function openBeacon(beacon) {
  openLb(beacon.getAttribute('data-hotspot'), beacon.getAttribute('data-quiz-id') || '');
}

function updateNav() {
  var dots = '';
  for (var i = 0; i < pages.length; i++) {
    dots += '<div class="dot' + (i === cur ? ' active' : '') + '" data-page="' + i + '"></div>';
  }
  document.getElementById('dots').innerHTML = dots;
  document.getElementById('prevBtn').disabled = cur === 0;
  document.getElementById('nextBtn').disabled = cur === pages.length - 1;
  document.getElementById('pageInfo').textContent = (cur + 1) + ' / ' + pages.length;
  // After the counter, whose width changes the dots' room.
  showActiveDot(document.getElementById('dots'));
  trackShownPage();
}

function toggleFullscreen() {
  try {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else document.documentElement.requestFullscreen().catch(function () {});
  } catch (e) {
    // Browsers without the full-screen interface: the button does nothing.
  }
}

function attachViewerHandlers() {
  document.getElementById('prevBtn').addEventListener('click', function () { go(-1); });
  document.getElementById('nextBtn').addEventListener('click', function () { go(1); });
  document.getElementById('fsBtn').addEventListener('click', toggleFullscreen);
  // Full screen, a resized frame or a turned phone change the dots' room.
  window.addEventListener('resize', function () { showActiveDot(document.getElementById('dots')); });
  bookWrap.addEventListener('click', function (e) {
    var beacon = e.target.closest('[data-hotspot]');
    if (beacon) openBeacon(beacon);
  });
  // Enter and Space press a beacon as they press a button. The key's default is stopped so that
  // it does not go on to press the control that takes the focus in the lightbox.
  bookWrap.addEventListener('keydown', function (e) {
    var beacon = e.target.closest('[data-hotspot]');
    if (beacon && (e.key === 'Enter' || e.key === ' ')) {
      e.preventDefault();
      openBeacon(beacon);
    }
  });
  document.getElementById('dots').addEventListener('click', function (e) {
    var dot = e.target.closest('.dot');
    if (dot) goTo(parseInt(dot.getAttribute('data-page'), 10));
  });
  document.addEventListener('keydown', function (e) {
    if (document.getElementById('lightbox').classList.contains('open')) {
      if (e.key === 'Escape') closeLb();
      else if (e.key === 'Tab') keepFocusInLightbox(e);
    } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      // A plain arrow would also scroll the row of dots, away from the current one; browser
      // shortcuts such as Alt+Left keep their meaning.
      if (!e.altKey && !e.ctrlKey && !e.metaKey) e.preventDefault();
      go(e.key === 'ArrowLeft' ? -1 : 1);
    }
  });
  attachLightboxHandlers();
}
