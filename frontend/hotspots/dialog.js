// The hotspot dialog: label, type and the fields of each type, Save, Cancel and Delete.

var modalHotspotType = 'video';
// The hotspot the dialog was opened for and the slide whose list holds it. Save and Delete act on
// this hotspot even when its index or the chosen slide has changed since the dialog opened.
var modalHotspot = null;
var modalHotspotSlide = null;

var videoLinkLabels = { youtube: 'YouTube URL', vimeo: 'Vimeo URL' };
var videoLinkPlaceholders = { youtube: 'https://www.youtube.com/watch?v=...', vimeo: 'https://vimeo.com/123456' };

function openHotspotModal(idx) {
  var list = activeHotspotList();
  var h = list && idx >= 0 ? list[idx] : undefined;
  if (!h) return;
  isolateHotspotModal();
  editingHotspotIndex = idx;
  modalHotspot = h;
  modalHotspotSlide = activeHotspotSlide;
  fillHotspotModal(h);
  document.getElementById('hotspotModal').classList.add('open');
  document.getElementById('modalLabel').focus();
}

function fillHotspotModal(h) {
  document.getElementById('modalLabel').value = hotspotText(h, 'label');
  setHotspotType(hotspotType(h));
  var kind = document.getElementById('modalVideoType');
  kind.value = hotspotText(h, 'videoType') || 'youtube';
  if (kind.value === '') kind.value = 'youtube';
  var src = hotspotText(h, 'videoSrc');
  document.getElementById('modalVideoSrc').value = src;
  document.getElementById('modalVideoTitle').value = hotspotText(h, 'videoTitle');
  document.getElementById('modalVideoFile').value = '';
  document.getElementById('modalVideoFileName').textContent =
    h.videoType === 'mp4' && src !== '' ? 'Selected: ' + src : '';
  updateModalVideoLabel();
  document.getElementById('modalTextContent').value = hotspotText(h, 'textContent');
  document.getElementById('modalQuestion').value = hotspotText(h, 'question');
  document.getElementById('modalAnswerType').value = h.answerType === 'multiple' ? 'multiple' : 'single';
  document.getElementById('modalFeedbackCorrect').value = hotspotText(h, 'feedbackCorrect');
  document.getElementById('modalFeedbackIncorrect').value = hotspotText(h, 'feedbackIncorrect');
  updateQuizOptions();
}

function setHotspotType(type) {
  modalHotspotType = type;
  var buttons = { video: 'typeVideoBtn', text: 'typeTextBtn', quiz: 'typeQuizBtn' };
  Object.keys(buttons).forEach(function (name) {
    document.getElementById(buttons[name]).classList.toggle('active', name === type);
  });
  document.getElementById('typeTextBtn').classList.toggle('text-type', type === 'text');
  document.getElementById('typeQuizBtn').classList.toggle('quiz-type', type === 'quiz');
  document.getElementById('videoFields').classList.toggle('hidden', type !== 'video');
  document.getElementById('textFields').classList.toggle('visible', type === 'text');
  document.getElementById('quizFields').classList.toggle('visible', type === 'quiz');
}

function updateModalVideoLabel() {
  var kind = document.getElementById('modalVideoType').value;
  var isFile = kind === 'mp4';
  document.getElementById('modalVideoUrlGroup').style.display = isFile ? 'none' : '';
  document.getElementById('modalVideoFileGroup').style.display = isFile ? '' : 'none';
  if (isFile) return;
  document.getElementById('modalVideoLabel').textContent = videoLinkLabels[kind] || videoLinkLabels.youtube;
  document.getElementById('modalVideoSrc').placeholder = videoLinkPlaceholders[kind] || videoLinkPlaceholders.youtube;
}

// The hotspot the dialog was opened for, while it is still in its slide's list.
function modalHotspotInPlace() {
  var list = hotspots[modalHotspotSlide];
  return Array.isArray(list) && list.indexOf(modalHotspot) >= 0 ? modalHotspot : null;
}

function closeHotspotModal() {
  if (modalHotspot) keepOneCorrectAnswer(modalHotspot);
  document.getElementById('hotspotModal').classList.remove('open');
  editingHotspotIndex = null;
  modalHotspot = null;
  modalHotspotSlide = null;
  releaseHotspotModal();
}

function saveHotspotModal() {
  var h = modalHotspotInPlace();
  if (h) writeHotspotModal(h);
  closeHotspotModal();
  renderHotspotCanvas();
  updateStepStates();
}

function writeHotspotModal(h) {
  h.label = document.getElementById('modalLabel').value;
  h.type = modalHotspotType;
  if (modalHotspotType === 'video') writeVideoFields(h);
  if (modalHotspotType === 'text') h.textContent = document.getElementById('modalTextContent').value;
  if (modalHotspotType === 'quiz') writeQuizFields(h);
}

function writeVideoFields(h) {
  h.videoType = document.getElementById('modalVideoType').value;
  h.videoTitle = document.getElementById('modalVideoTitle').value;
  if (h.videoType !== 'mp4') {
    h.videoSrc = document.getElementById('modalVideoSrc').value;
    return;
  }
  var file = document.getElementById('modalVideoFile').files[0];
  if (!file) return;
  h.videoSrc = file.name;
  // An own entry for every name, "__proto__" included, which plain assignment would not make.
  Object.defineProperty(videoFiles, file.name, { value: file, enumerable: true, writable: true, configurable: true });
}

function writeQuizFields(h) {
  h.question = document.getElementById('modalQuestion').value;
  h.answerType = document.getElementById('modalAnswerType').value;
  h.feedbackCorrect = document.getElementById('modalFeedbackCorrect').value;
  h.feedbackIncorrect = document.getElementById('modalFeedbackIncorrect').value;
  h.options = quizOptionRows().filter(function (row) { return row.field; }).map(function (row) {
    return { text: row.field.value, correct: !!(row.mark && row.mark.checked) };
  });
}

function deleteCurrentHotspot() {
  var h = modalHotspotInPlace();
  if (h) hotspots[modalHotspotSlide].splice(hotspots[modalHotspotSlide].indexOf(h), 1);
  closeHotspotModal();
  renderHotspotCanvas();
  updateStepStates();
}

document.getElementById('modalVideoType').addEventListener('change', updateModalVideoLabel);
