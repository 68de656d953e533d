// The package's videos folder: the MP4 files chosen for hotspots, and the names that hotspots
// reference without a chosen file, which the author must add before uploading. Both lists hold the
// names as packed (coursePackageNames).

function packedVideoNames(videos, names) {
  return videos.map(function (video) { return names.get(video.name); });
}

// One name for every MP4 hotspot that references it, whatever the hotspot's type is now.
function missingVideoNames(course, names) {
  var chosen = new Set(course.videos.map(function (video) { return video.name; }));
  return mp4HotspotNames(course.hotspots).filter(function (name) { return !chosen.has(name); })
    .map(function (name) { return names.get(name); });
}

// The MP4 file names that hotspots reference, one for each hotspot, in the lists' order.
function mp4HotspotNames(hotspotLists) {
  var names = [];
  Object.keys(hotspotLists).forEach(function (id) {
    (Array.isArray(hotspotLists[id]) ? hotspotLists[id] : []).forEach(function (h) {
      if (isMp4Hotspot(h) && h.videoSrc !== '') names.push(h.videoSrc);
    });
  });
  return names;
}

function videosReadme(packed, missing) {
  if (missing.length === 0 && packed.length > 0) return 'Video files are included in this folder.\n';
  var text = 'Video files included in this folder are ready to use.\n';
  if (missing.length === 0) return text;
  return text + '\nThe following videos were referenced but no file was selected:\n' +
    missing.map(function (name) { return '  - ' + name + '\n'; }).join('') +
    'Add these files to this folder before uploading to your LMS.\n';
}
