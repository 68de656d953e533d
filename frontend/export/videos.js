// The package's videos folder: the MP4 files chosen for hotspots, and the names that hotspots
// reference without a chosen file, which the author must add before uploading.

function packedVideoNames(videos) {
  return videos.map(function (video) { return packageFileName(video.name); });
}

// One name for every MP4 hotspot that references it, whatever the hotspot's type is now.
function missingVideoNames(hotspotLists, packed) {
  var missing = [];
  Object.keys(hotspotLists).forEach(function (id) {
    (Array.isArray(hotspotLists[id]) ? hotspotLists[id] : []).forEach(function (h) {
      if (!isMp4Hotspot(h) || h.videoSrc === '') return;
      var name = packageFileName(h.videoSrc);
      if (packed.indexOf(name) < 0) missing.push(name);
    });
  });
  return missing;
}

function videosReadme(packed, missing) {
  if (missing.length === 0 && packed.length > 0) return 'Video files are included in this folder.\n';
  var text = 'Video files included in this folder are ready to use.\n';
  if (missing.length === 0) return text;
  return text + '\nThe following videos were referenced but no file was selected:\n' +
    missing.map(function (name) { return '  - ' + name + '\n'; }).join('') +
    'Add these files to this folder before uploading to your LMS.\n';
}
