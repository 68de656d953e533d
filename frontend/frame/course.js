// The course in the editor changes through these writers alone. Each is given the course it writes
// to: `openCourse` for what the author does now, or the one that work ending later (an import)
// began in. Once the author has begun, opened or left a project since, that work writes nothing.

// Stands for the course in the editor; a new one whenever a project is begun, opened or left.
var openCourse = {};

function isOpenCourse(course) {
  return course === openCourse;
}

// What is under way for the course shows no more: the PDF progress box is hidden, and a save that
// waits for the course's imports is called off.
function leaveCourse() {
  openCourse = {};
  hidePdfProgress();
  cancelExitWait();
}

// The new slide, at the end of the course; null when the course is no longer open.
function addSlide(course, name, file, dataUrl, transcript) {
  if (!isOpenCourse(course)) return null;
  slideIdCounter++;
  var id = 's' + slideIdCounter;
  var slide = { id: id, name: name, file: file, dataUrl: dataUrl };
  slides.push(slide);
  hotspots[id] = [];
  transcripts[id] = transcript;
  return slide;
}

// Takes the slide out with its hotspots and transcript; false when there was none to take.
function removeCourseSlide(course, idx) {
  if (!isOpenCourse(course) || !slides[idx]) return false;
  var removed = slides.splice(idx, 1)[0];
  delete hotspots[removed.id];
  delete transcripts[removed.id];
  return true;
}

// Takes the slide out and puts it back at the target's position, counted after the taking out.
function moveSlide(course, fromIdx, toIdx) {
  if (!isOpenCourse(course)) return;
  var moved = slides.splice(fromIdx, 1)[0];
  slides.splice(toIdx, 0, moved);
}

// The new hotspot's index in its slide's list, or -1.
function addHotspot(course, slideId, hotspot) {
  if (!isOpenCourse(course)) return -1;
  if (!Array.isArray(hotspots[slideId])) hotspots[slideId] = [];
  return hotspots[slideId].push(hotspot) - 1;
}

// Writes `changes` into the hotspot while it is still on its slide; `videoFile`, when given, is
// kept as the MP4 file of its name.
function saveHotspot(course, slideId, hotspot, changes, videoFile) {
  if (!hotspotInPlace(course, slideId, hotspot)) return;
  Object.assign(hotspot, changes);
  // An own entry for every name, "__proto__" included, which plain assignment would not make.
  if (videoFile) Object.defineProperty(videoFiles, videoFile.name, { value: videoFile, enumerable: true, writable: true, configurable: true });
}

function removeHotspot(course, slideId, hotspot) {
  if (!hotspotInPlace(course, slideId, hotspot)) return;
  hotspots[slideId].splice(hotspots[slideId].indexOf(hotspot), 1);
}

function hotspotInPlace(course, slideId, hotspot) {
  var list = hotspots[slideId];
  return isOpenCourse(course) && Array.isArray(list) && list.indexOf(hotspot) >= 0;
}

// A new project's course.
function resetCourse() {
  leaveCourse();
  slides = [];
  pages = [];
  hotspots = {};
  transcripts = {};
  videoFiles = {};
  selectedAnimation = 'curl';
  slideIdCounter = 0;
}

// The stored record's course, as copies: what the author then changes reaches the record only
// through a save. False, with nothing changed, when the record holds what no course can.
function loadCourse(record) {
  if (!isOpenableRecord(record)) return false;
  leaveCourse();
  slides = (record.slides || []).map(function (s) {
    return { id: s.id, name: s.name, file: null, dataUrl: s.dataUrl };
  });
  hotspots = jsonCopy(record.hotspots || {});
  transcripts = jsonCopy(record.transcripts || {});
  selectedAnimation = record.selectedAnimation || 'curl';
  videoFiles = {};
  raiseSlideIdCounter(slides);
  return true;
}

// Never lowered, so a new slide's number is above every number in use.
function raiseSlideIdCounter(slideList) {
  slideList.forEach(function (s) {
    var n = Number(String(s.id).replace('s', ''));
    if (Number.isInteger(n) && n > slideIdCounter) slideIdCounter = n;
  });
}

// What the editor reads of a record without failing: slides that are objects with a name, a map of
// hotspot lists and a map of transcripts. Each of the three may be missing.
function isOpenableRecord(record) {
  return isAbsentOr(record.slides, isSlideList) && isAbsentOr(record.hotspots, isHotspotMap) &&
    isAbsentOr(record.transcripts, isObjectRecord);
}

function isAbsentOr(value, isReadable) {
  return value == null || isReadable(value);
}

function isSlideList(list) {
  return Array.isArray(list) && list.every(function (s) { return isObjectRecord(s) && typeof s.name === 'string'; });
}

function isHotspotMap(map) {
  return isObjectRecord(map) && Object.keys(map).every(function (id) {
    return Array.isArray(map[id]) && map[id].every(isObjectRecord);
  });
}

function isObjectRecord(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}
