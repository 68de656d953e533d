// The course as the viewer and manifest.json receive it. The export, the inline preview and the
// tests' courses are all mapped here, so the editor's course has one form outside the editor.
// Slide and MP4 names are the package's file names (coursePackageNames), as the ZIP holds them.

var MANIFEST_HOTSPOT_MEMBERS = ['x', 'y', 'label', 'type', 'videoType', 'videoSrc', 'videoTitle', 'textContent',
  'question', 'answerType', 'options', 'feedbackCorrect', 'feedbackIncorrect'];

// The course at this moment, as copies: what the author edits afterwards reaches none of it.
function snapshotCourse() {
  return {
    title: document.getElementById('bookTitle').value.trim(),
    subtitle: document.getElementById('bookSubtitle').value.trim(),
    animation: selectedAnimation,
    slides: slides.map(function (s) { return { id: s.id, name: s.name, file: s.file, dataUrl: s.dataUrl }; }),
    hotspots: JSON.parse(JSON.stringify(hotspots)),
    transcripts: Object.assign({}, transcripts),
    // A list, since a copied map would lose a file named "__proto__".
    videos: Object.keys(videoFiles).map(function (name) { return { name: name, file: videoFiles[name] }; }),
  };
}

// `course` holds title, subtitle, animation, slides, hotspots, transcripts and videos, as
// snapshotCourse gives them.
function courseManifest(course) {
  var names = coursePackageNames(course);
  return {
    title: course.title,
    subtitle: course.subtitle,
    animation: course.animation,
    pages: coursePages(course.slides).map(function (page) {
      return { type: page.type, slides: page.slideIndices.map(function (idx) { return manifestSlide(course, idx, names); }) };
    }),
  };
}

function manifestSlide(course, idx, names) {
  var slide = course.slides[idx];
  var list = course.hotspots[slide.id];
  return {
    index: idx,
    filename: names.slides.get(slide.name),
    hotspots: Array.isArray(list) ? list.map(function (h) { return manifestHotspot(h, names.videos); }) : [],
    transcript: course.transcripts[slide.id] || '',
  };
}

// Every member is carried whatever the type; one the record lacks stays out. An MP4 hotspot
// without a file name keeps its empty one.
function manifestHotspot(h, videoNames) {
  var entry = {};
  MANIFEST_HOTSPOT_MEMBERS.forEach(function (member) {
    if (member === 'type') entry.type = h.type || 'video';
    else if (member === 'videoSrc' && isMp4Hotspot(h) && videoNames.has(h.videoSrc)) entry.videoSrc = videoNames.get(h.videoSrc);
    else if (h[member] !== undefined) entry[member] = h[member];
  });
  return entry;
}

// An MP4 hotspot's source names a file of the package's videos folder.
function isMp4Hotspot(h) {
  return h.videoType === 'mp4' && typeof h.videoSrc === 'string';
}

// Slide position to the slide's image, the images map the viewer is given.
function courseImages(course) {
  var images = {};
  course.slides.forEach(function (slide, idx) { images[idx] = slide.dataUrl; });
  return images;
}
