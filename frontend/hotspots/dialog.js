// The hotspot dialog: label, type and the fields of each type, Save, Cancel and Delete.

var modalHotspotType = 'video';
// The hotspot the dialog was opened for, the slide whose list holds it and the course of both. Save
// and Delete act on this hotspot even when its index or the chosen slide has changed since the
// dialog opened.
var modalHotspot = null;
var modalHotspotSlide = null;
var modalHotspotCourse = null;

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
  modalHotspotCourse = openCourse;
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

function closeHotspotModal() {
  if (modalHotspot) keepOneCorrectAnswer(modalHotspot);
  document.getElementById('hotspotModal').classList.remove('open');
  editingHotspotIndex = null;
  modalHotspot = null;
  modalHotspotSlide = null;
  modalHotspotCourse = null;
  releaseHotspotModal();
}

function saveHotspotModal() {
  saveHotspot(modalHotspotCourse, modalHotspotSlide, modalHotspot, hotspotModalChanges(), chosenMp4File());
  closeHotspotModal();
  renderHotspotCanvas();
  updateStepStates();
}

// The dialog's values that Save writes: the label, the type and that type's fields.
function hotspotModalChanges() {
  var changes = { label: document.getElementById('modalLabel').value, type: modalHotspotType };
  if (modalHotspotType === 'video') Object.assign(changes, videoFieldChanges());
  if (modalHotspotType === 'text') changes.textContent = document.getElementById('modalTextContent').value;
  if (modalHotspotType === 'quiz') Object.assign(changes, quizFieldChanges());
  return changes;
}

// An MP4 hotspot saved without a newly chosen file keeps its source.
function videoFieldChanges() {
  var changes = {
    videoType: document.getElementById('modalVideoType').value,
    videoTitle: document.getElementById('modalVideoTitle').value,
  };
  if (changes.videoType !== 'mp4') changes.videoSrc = document.getElementById('modalVideoSrc').value;
  else if (chosenMp4File()) changes.videoSrc = chosenMp4File().name;
  return changes;
}

// The MP4 file that Save keeps for the hotspot, or null.
function chosenMp4File() {
  if (modalHotspotType !== 'video' || document.getElementById('modalVideoType').value !== 'mp4') return null;
  return document.getElementById('modalVideoFile').files[0] || null;
}

function quizFieldChanges() {
  return {
    question: document.getElementById('modalQuestion').value,
    answerType: document.getElementById('modalAnswerType').value,
    feedbackCorrect: document.getElementById('modalFeedbackCorrect').value,
    feedbackIncorrect: document.getElementById('modalFeedbackIncorrect').value,
    options: quizOptionRows().filter(function (row) { return row.field; }).map(function (row) {
      return { text: row.field.value, correct: !!(row.mark && row.mark.checked) };
    }),
  };
}

function deleteCurrentHotspot() {
  removeHotspot(modalHotspotCourse, modalHotspotSlide, modalHotspot);
  closeHotspotModal();
  renderHotspotCanvas();
  updateStepStates();
}

document.getElementById('modalVideoType').addEventListener('change', updateModalVideoLabel);
