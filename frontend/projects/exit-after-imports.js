// "Save & Exit" while imports of the project run: the save waits until every one of them has ended,
// so that none is stored in part, and a note beside the button says so. A PDF that fails meanwhile
// keeps the author in the editor, told which file it was.

// The course whose imports the save waits for, or null; the names of its files that failed.
var exitWaitCourse = null;
var exitWaitFailures = [];

// True when the save is to wait (or waits already) for the open course's imports.
function exitAfterImports() {
  if (!importsRunning(openCourse)) return false;
  if (exitWaitCourse !== openCourse) {
    exitWaitCourse = openCourse;
    exitWaitFailures = [];
  }
  document.getElementById('saveExitWait').hidden = false;
  return true;
}

// Every import calls this as it ends; the last of the course the save waits for lets it go on.
function importEnded(course, fileName, completed) {
  if (course !== exitWaitCourse) return;
  if (!completed) exitWaitFailures.push(fileName);
  if (importsRunning(course)) return;
  var failures = exitWaitFailures;
  cancelExitWait();
  if (failures.length === 0) {
    saveAndExit();
    return;
  }
  alert(failures.map(function (name) { return '"' + name + '"'; }).join(', ') +
    ' could not be imported in full, so the project has not been saved yet. ' +
    'Check its slides, then choose "Save & Exit" again.');
}

function cancelExitWait() {
  exitWaitCourse = null;
  exitWaitFailures = [];
  document.getElementById('saveExitWait').hidden = true;
}
