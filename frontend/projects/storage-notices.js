// What the author is told when the project store fails: the storage-full banner, failed saves,
// and a stored list that could not be read.

var STORAGE_FULL_TEXT = 'Storage full \u2014 your project is too large to save locally. Export your ZIP to keep a backup.';
var PROJECTS_FILE_LEFT_ALONE_TEXT = 'Your project could not be saved: the projects file ' + _projectsFile +
  ' in the application-data folder cannot be read, so it is left as it is and nothing is saved over it. ' +
  'Move that file out of its folder (or rename it), then save again. Your project stays open in the editor.';
var PROJECTS_TOO_LARGE_TEXT = 'Your project could not be saved: all your projects together are too large to be ' +
  'stored as one text. It stays open in the editor. Delete projects you no longer need, or remove slides from ' +
  'this one, and save again; an exported ZIP keeps a copy of the course.';

function showStorageWarning() {
  if (document.getElementById('storageWarning')) return;
  var banner = document.createElement('div');
  banner.id = 'storageWarning';
  banner.innerHTML = escHtml(STORAGE_FULL_TEXT) +
    '<button type="button" onclick="this.parentNode.remove()">\u00d7</button>';
  document.body.insertBefore(banner, document.body.firstChild);
}

function isQuotaError(error) {
  return !!error && (error.name === 'QuotaExceededError' || error.code === 22);
}

function reportLocalSaveFailure(error) {
  if (isQuotaError(error)) showStorageWarning();
  else alert('Your projects could not be saved in this browser: ' + errorText(error));
}

function reportFailedProjectsWrite(error) {
  alert('Your projects could not be saved to disk: ' + errorText(error) +
    '. The changes stay listed until Lessora is closed and are written again with the next save.');
}

function failedSaveText(error) {
  return 'Your project could not be saved: ' + errorText(error) + '. It stays open in the editor.';
}

function errorText(error) {
  return error && error.message ? error.message : String(error);
}

// The dashboard's line about a stored list that could not be read, or '' when there is none.
function unreadableProjectsNotice() {
  if (!unreadableProjects) return '';
  var text = 'Your saved projects could not be read (' + unreadableProjects.reason + '), so none are listed. ';
  if (unreadableProjects.keptAs) text += 'Their text is kept unchanged in ' + unreadableProjects.keptAs + '.';
  else if (unreadableProjects.text !== null) text += 'They are left as they are, and a copy is kept before anything new is saved.';
  else text += 'The projects file ' + _projectsFile + ' in the application-data folder is left as it is, and ' +
    'nothing is saved over it: move it out of its folder (or rename it) to save projects again.';
  return '<p class="dash-notice" role="alert">' + escHtml(text) + '</p>';
}
