// Names of the files in the package's slides and videos folders. LMS servers and authors unpack
// the ZIP on Windows, macOS and Linux, so every name is one that all three can create: no "/" or
// "\" (no unzip tool, and no address the viewer builds from it, can take it for a path out of its
// folder), none of the characters < > : " | ? * or control characters that Windows refuses, no
// leading dot (a hidden file), no trailing dot or space (Windows drops them), and no device name
// of Windows (CON, NUL, COM1, ..., with or without an extension). Each such character becomes "_";
// a device name gets a "_" in front.
var WINDOWS_DEVICE_NAME = /^(con|prn|aux|nul|com[1-9\u00b9\u00b2\u00b3]|lpt[1-9\u00b9\u00b2\u00b3]) *(\.|$)/i;

function packageFileName(name) {
  var safe = name.replace(/[<>:"\/\\|?*\x00-\x1f\x7f-\x9f]/g, '_')
    .replace(/^\.+/, underscores)
    .replace(/[. ]+$/, underscores);
  return WINDOWS_DEVICE_NAME.test(safe) ? '_' + safe : safe;
}

function underscores(run) {
  return '_'.repeat(run.length);
}

// The packed name of each of a folder's names, first come first named. One name is one file (a
// second slide of a name replaces the first one's image); different names stay different files,
// also where their packed names would be one, or would differ only as Windows and macOS do not
// tell names apart (letter case, Unicode form): a later one is numbered, "name (2).ext".
function folderFileNames(names) {
  var packed = new Map();
  var taken = new Set();
  names.forEach(function (name) {
    if (packed.has(name)) return;
    var base = packageFileName(name);
    var candidate = base;
    for (var n = 2; taken.has(sameFileKey(candidate)); n++) candidate = numberedFileName(base, n);
    taken.add(sameFileKey(candidate));
    packed.set(name, candidate);
  });
  return packed;
}

function sameFileKey(name) {
  return name.normalize('NFC').toLowerCase();
}

function numberedFileName(name, n) {
  var dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(0, dot) + ' (' + n + ')' + name.slice(dot) : name + ' (' + n + ')';
}

// The packed names of the course's files: the slides, and the MP4 files, chosen ones first (in
// their order), then those that hotspots name without a chosen file, since the author adds these
// to the same folder under the names the checklist gives.
function coursePackageNames(course) {
  return {
    slides: folderFileNames(course.slides.map(function (slide) { return slide.name; })),
    videos: folderFileNames(course.videos.map(function (video) { return video.name; }).concat(mp4HotspotNames(course.hotspots))),
  };
}
