// The Hotspot record and how the editor reads stored ones, which may lack fields.

function emptyQuizOptions() {
  return [{ text: '', correct: false }, { text: '', correct: false }];
}

function newHotspot(x, y) {
  return {
    x: x, y: y, label: '', type: 'video',
    videoType: 'youtube', videoSrc: '', videoTitle: '',
    textContent: '', question: '', answerType: 'single',
    options: emptyQuizOptions(),
    feedbackCorrect: '', feedbackIncorrect: '',
  };
}

// Any type other than text and quiz is shown and edited as a video, as the viewer plays it.
function hotspotType(h) {
  return h.type === 'text' || h.type === 'quiz' ? h.type : 'video';
}

// A text field of a stored hotspot; a missing one reads as empty.
function hotspotText(h, field) {
  return h[field] == null ? '' : String(h[field]);
}

// A quiz needs at least two options; a stored one with fewer is read as two empty ones.
function hasQuizOptions(h) {
  return Array.isArray(h.options) && h.options.length >= 2;
}

// A position written into a style: always a number, whatever the stored value holds.
function hotspotPercent(value) {
  var n = Number(value);
  return Number.isFinite(n) ? n : 0;
}

function findHotspotSlide(id) {
  return slides.find(function (s) { return s.id === id; }) || null;
}

// The list of the slide chosen in the hotspot step, or null when there is none.
function activeHotspotList() {
  if (!findHotspotSlide(activeHotspotSlide)) return null;
  return Array.isArray(hotspots[activeHotspotSlide]) ? hotspots[activeHotspotSlide] : null;
}
