// The project store: the list of saved projects, kept in the projects file inside the host and in
// local storage in a plain browser.

var _isHosted = typeof window.__HOST_INTERNALS__ !== 'undefined';
var _projectsFile = 'Lessora/projects.json';
// Inside the host: the list read from the file at start (null until then), replaced by every save
// and delete. The file is never read again.
var _projectsCache = null;
// Saves, deletes and the host's start-up read, one after another in the order asked: a delete
// asked while a save is pending runs after it, and every change is made to the list the file held.
var projectStoreQueue = Promise.resolve();
// Set when the stored list could not be read: `reason`; `text`, the unreadable text, while it still
// has to be copied aside before anything new is written; `keptAs`, where the copy went. Neither
// for a projects file that is not text, which is left as it is.
var unreadableProjects = null;

function queueStoreTask(task) {
  projectStoreQueue = projectStoreQueue.then(task).catch(function (error) {
    // The queue goes on; the fault still surfaces as the page's own error.
    setTimeout(function () { throw error; });
  });
}

function getSavedProjects() {
  if (_isHosted && _projectsCache !== null) return _projectsCache;
  return readLocalProjects();
}

// True when the list is stored (or, inside the host, handed to the write queue). A list that
// cannot be stored is told to the author and changes nothing, so later saves start from the last
// list that could.
function setSavedProjects(list) {
  var text = projectListText(list);
  if (text === null) return false;
  if (!_isHosted) return writeLocalProjects(text);
  if (projectsFileLeftAlone()) {
    alert(PROJECTS_FILE_LEFT_ALONE_TEXT);
    return false;
  }
  _projectsCache = list;
  queueProjectsWrite(text);
  return true;
}

// The stored form of the list, or null when all projects together are longer than the longest
// text the browser can make; the author is told.
function projectListText(list) {
  try {
    return JSON.stringify(list);
  } catch (error) {
    if (!(error instanceof RangeError)) throw error;
    alert(PROJECTS_TOO_LARGE_TEXT);
    return null;
  }
}

// The text's list, or why it is none. Only a JSON list of objects counts as a project list.
function parseProjectList(text) {
  var list;
  try {
    list = JSON.parse(text);
  } catch (error) {
    return { reason: 'it is not JSON: ' + error.message };
  }
  var records = Array.isArray(list) && list.every(function (record) {
    return record !== null && typeof record === 'object' && !Array.isArray(record);
  });
  return records ? { list: list } : { reason: 'it holds no list of projects' };
}

function noteUnreadableProjects(reason, text) {
  if (unreadableProjects && unreadableProjects.text === text) return;
  unreadableProjects = { reason: reason, text: text, keptAs: null };
}

// Calls `callback` once with true when the project is stored or there is nothing to store, false
// when the store refused it or a step failed, which the author is told. What is saved is the
// editor as it is now; later edits do not mix in.
function saveProject(callback) {
  var done = callback || function () {};
  var title = document.getElementById('bookTitle').value.trim();
  if (slides.length === 0 && title === '') {
    done(true);
    return;
  }
  if (currentProjectId === null) currentProjectId = 'proj_' + Date.now();
  var snapshot = projectSnapshot(title);
  queueStoreTask(function () {
    return storeSnapshot(snapshot).catch(function (error) {
      alert(failedSaveText(error));
      return false;
    }).then(done);
  });
}

function storeSnapshot(snapshot) {
  return thumbnailOf(snapshot.slides[0]).then(function (thumbnail) {
    return rereadUnreadableProjectsFile().then(function () { return storeProjectRecord(snapshot, thumbnail); });
  });
}

function projectSnapshot(title) {
  return {
    id: currentProjectId,
    title: title || 'Untitled',
    subtitle: document.getElementById('bookSubtitle').value.trim(),
    slides: slides.map(function (s) { return { id: s.id, name: s.name, dataUrl: s.dataUrl }; }),
    hotspots: jsonCopy(hotspots),
    transcripts: jsonCopy(transcripts),
    selectedAnimation: selectedAnimation,
    hasMp4Warning: hasMp4Hotspots(hotspots),
  };
}

function jsonCopy(value) {
  return JSON.parse(JSON.stringify(value));
}

// Any hotspot, whatever its type, that names a local MP4 file, which a project cannot keep.
function hasMp4Hotspots(map) {
  return Object.keys(map).some(function (id) {
    return map[id].some(function (h) { return h.videoType === 'mp4' && !!h.videoSrc; });
  });
}

// A re-saved project keeps its place in the list and its creation time.
function storeProjectRecord(snapshot, thumbnail) {
  var list = getSavedProjects().slice();
  var at = list.findIndex(function (record) { return record.id === snapshot.id; });
  var updatedAt = new Date().toISOString();
  var createdAt = at >= 0 ? list[at].createdAt : new Date().toISOString();
  var record = projectRecord(snapshot, thumbnail, createdAt, updatedAt);
  if (at >= 0) list[at] = record;
  else list.push(record);
  return setSavedProjects(list);
}

function projectRecord(snapshot, thumbnail, createdAt, updatedAt) {
  return {
    id: snapshot.id,
    title: snapshot.title,
    subtitle: snapshot.subtitle,
    slides: snapshot.slides,
    hotspots: snapshot.hotspots,
    transcripts: snapshot.transcripts,
    selectedAnimation: snapshot.selectedAnimation,
    createdAt: createdAt,
    updatedAt: updatedAt,
    thumbnail: thumbnail,
    hasMp4Warning: snapshot.hasMp4Warning,
  };
}

// A delete that finds no such record has nothing to store.
function deleteProject(id) {
  queueStoreTask(function () {
    var list = getSavedProjects();
    var kept = list.filter(function (record) { return record.id !== id; });
    if (kept.length < list.length) setSavedProjects(kept);
    renderDashboard();
  });
}
