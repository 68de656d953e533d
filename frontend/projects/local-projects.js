// The project list in a plain browser: one local-storage entry, parsed anew on every read.

var LOCAL_PROJECTS_KEY = 'lessora_projects';

function readLocalProjects() {
  var text;
  try {
    text = window.localStorage.getItem(LOCAL_PROJECTS_KEY);
  } catch (error) {
    // Blocked storage: nothing can be read, and nothing will be written over it either.
    return [];
  }
  if (text === null) return [];
  var parsed = parseProjectList(text);
  if (parsed.list) return parsed.list;
  // Inside the host this entry is only looked at until the projects file has been read.
  if (!_isHosted) noteUnreadableProjects(parsed.reason, text);
  return [];
}

// True when the entry now holds `text`; a failure is told to the author.
function writeLocalProjects(text) {
  try {
    keepUnreadableLocalProjects();
    window.localStorage.setItem(LOCAL_PROJECTS_KEY, text);
    return true;
  } catch (error) {
    reportLocalSaveFailure(error);
    return false;
  }
}

// An entry that holds no project list is copied under a key of its own before it is replaced;
// when the copy fails, so does the write.
function keepUnreadableLocalProjects() {
  var current = window.localStorage.getItem(LOCAL_PROJECTS_KEY);
  if (current === null) return;
  var parsed = parseProjectList(current);
  if (parsed.list) return;
  var aside = LOCAL_PROJECTS_KEY + '_unreadable_' + Date.now();
  window.localStorage.setItem(aside, current);
  unreadableProjects = { reason: parsed.reason, text: null, keptAs: 'this browser\'s local storage under the key ' + aside };
}
