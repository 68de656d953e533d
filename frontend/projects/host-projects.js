// The project list inside the host: the projects file in the application-data folder, read once
// at start and rewritten whole, one write after another, after every save and delete.

var APP_DATA_DIR = 14;
// Host calls in flight have no order among themselves, so each write waits for the one before.
var projectsWriteQueue = Promise.resolve();

function _hostInvoke(service, command, args) {
  return window.__HOST_INTERNALS__.invoke('plugin:' + service + '|' + command, args || {});
}

function _hostReadProjects() {
  return _hostInvoke('fs', 'read_text_file', { path: _projectsFile, options: { baseDir: APP_DATA_DIR } })
    .then(projectsFromFileText, projectsWhenFileUnread);
}

function projectsFromFileText(text) {
  var parsed = parseProjectList(text);
  if (parsed.list) return parsed.list;
  noteUnreadableProjects(parsed.reason, text);
  return [];
}

// Only a file that is not there counts as an empty list; one that is there but cannot be read is
// left alone for good.
function projectsWhenFileUnread(readError) {
  return _hostInvoke('fs', 'exists', { path: _projectsFile, options: { baseDir: APP_DATA_DIR } })
    .then(function (exists) { return exists === false; }, function () { return false; })
    .then(function (missing) {
      if (!missing) noteUnreadableProjects(String(readError), null);
      return [];
    });
}

// A projects file that is there but is not text cannot be copied aside, so nothing is written
// over it; the author is asked to move it away.
function projectsFileLeftAlone() {
  return _isHosted && unreadableProjects !== null && unreadableProjects.text === null && unreadableProjects.keptAs === null;
}

// Looked at again before each save, so that once the author has moved the file away (or mended
// it) saving works again without a restart.
function rereadUnreadableProjectsFile() {
  if (!projectsFileLeftAlone()) return Promise.resolve();
  unreadableProjects = null;
  return _hostReadProjects().then(function (list) { _projectsCache = list; });
}

function queueProjectsWrite(text) {
  projectsWriteQueue = projectsWriteQueue.then(function () { return _hostWriteProjects(text); });
}

// Takes the list's stored form. Never rejects: a failed write is logged and told to the author,
// and the next write tries anew.
function _hostWriteProjects(text) {
  return _hostInvoke('fs', 'mkdir', { path: 'Lessora', options: { baseDir: APP_DATA_DIR, recursive: true } })
    .catch(function () {
      // The folder usually exists; if it is missing, the write below says why it failed.
    })
    .then(keepUnreadableProjectsFile)
    .then(function () {
      return _hostInvoke('fs', 'write_text_file',
        { path: _projectsFile, contents: text, options: { baseDir: APP_DATA_DIR } });
    })
    .catch(function (error) {
      console.error('Failed to save projects to filesystem:', error);
      reportFailedProjectsWrite(error);
    });
}

// The text of a projects file that held no project list is written beside it, under a name no
// file has yet, before the file is replaced.
function keepUnreadableProjectsFile() {
  if (!unreadableProjects || unreadableProjects.text === null) return undefined;
  var aside = 'Lessora/projects-unreadable-' + Date.now() + '.json';
  return _hostInvoke('fs', 'write_text_file',
    { path: aside, contents: unreadableProjects.text, options: { baseDir: APP_DATA_DIR, createNew: true } })
    .then(function () {
      unreadableProjects.text = null;
      unreadableProjects.keptAs = aside + ' in the application-data folder';
      renderDashboard();
    });
}

function startProjectsRead() {
  queueStoreTask(function () {
    return _hostReadProjects().then(function (list) {
      _projectsCache = list;
      renderDashboard();
    });
  });
}

if (_isHosted) startProjectsRead();
