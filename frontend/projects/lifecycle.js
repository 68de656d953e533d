// Starting, opening, leaving and deleting projects.

var MP4_NOTE_DELAY_MS = 500;
var MP4_NOTE_TEXT = 'Note: This project has MP4 video hotspots. The video files could not be saved locally \u2014 ' +
  'you will need to re-select them in the hotspot editor.';

function newProject() {
  resetAllState();
  currentProjectId = null;
  showEditor();
}

// A record that cannot be opened leaves the editor and the project it holds as they were.
function loadProject(id) {
  var record = getSavedProjects().find(function (r) { return r.id === id; });
  if (!record) {
    alert('Project not found.');
    return;
  }
  if (!loadCourse(record)) {
    alert('The project "' + String(record.title || 'Untitled') + '" could not be opened: its saved record is damaged.');
    return;
  }
  currentProjectId = record.id;
  document.getElementById('bookTitle').value = record.title || '';
  document.getElementById('bookSubtitle').value = record.subtitle || '';
  document.getElementById('animSelect').value = selectedAnimation;
  renderSlideGrid();
  computePages();
  startAtFirstStep();
  if (record.hasMp4Warning) showMp4NoteLater(openCourse);
  showEditor();
}

// The note belongs to the project just opened, and is not shown once the author has left it.
function showMp4NoteLater(course) {
  setTimeout(function () {
    if (isOpenCourse(course)) alert(MP4_NOTE_TEXT);
  }, MP4_NOTE_DELAY_MS);
}

// The steps as a new project has them: step 1 shown, nothing chosen, the preview at its start.
function startAtFirstStep() {
  currentStep = 1;
  visitedSteps = { 1: true };
  activeHotspotSlide = null;
  inlinePage = 0;
  document.querySelectorAll('.step-tab').forEach(function (tab) {
    tab.classList.remove('completed');
    tab.classList.toggle('active', tab.getAttribute('data-step') === '1');
  });
  document.querySelectorAll('.step-panel').forEach(function (panel, i) {
    panel.classList.toggle('active', i === 0);
  });
  updateStepStates();
}

// The export settings other than the two switches stay for the next project.
function resetAllState() {
  resetCourse();
  editingHotspotIndex = null;
  document.getElementById('bookTitle').value = '';
  document.getElementById('bookSubtitle').value = '';
  document.getElementById('slideGrid').innerHTML = '';
  document.getElementById('animSelect').value = 'curl';
  document.getElementById('scormToggle').checked = false;
  document.getElementById('xapiToggle').checked = false;
  document.getElementById('scormOptions').style.display = 'none';
  document.getElementById('xapiOptions').style.display = 'none';
  startAtFirstStep();
}

// The dashboard follows once the project is stored, unless the author has begun, opened or left a
// project meanwhile. While the project's imports run, the save waits for them. When the store
// refused it, the author stays with the work.
function saveAndExit() {
  closeBackModal();
  if (exitAfterImports()) return;
  var course = openCourse;
  saveProject(function (saved) {
    if (saved && isOpenCourse(course)) showDashboard();
  });
}

function discardAndExit() {
  closeBackModal();
  currentProjectId = null;
  resetAllState();
  showDashboard();
}

// Deletes the project the dialog was opened for: a card's, else the one being edited.
function executeDeleteCurrentProject() {
  var cardProjectId = pendingDeleteProjectId;
  closeDeleteModal();
  if (cardProjectId !== null) {
    if (cardProjectId === currentProjectId) {
      currentProjectId = null;
      resetAllState();
    }
    deleteProject(cardProjectId);
  } else if (currentProjectId !== null) {
    var id = currentProjectId;
    currentProjectId = null;
    deleteProject(id);
    resetAllState();
    showDashboard();
  }
}
