// The upload checklist under the export button, written once an export has been downloaded. It
// keeps the language it was written in.
function showExportChecklist(packed, missing) {
  var box = document.getElementById('exportChecklist');
  box.innerHTML = missing.length > 0 ? missingVideosChecklist(missing) : readyChecklist(packed.length);
  box.style.display = 'block';
}

function missingVideosChecklist(missing) {
  return '<h3>Before uploading to your LMS:</h3><ol>' +
    '<li>Unzip the package</li>' +
    '<li>Add the missing MP4 files to the <strong>videos/</strong> folder:<br>' +
    '<span class="missing-videos">' + escHtml(missing.join(', ')) + '</span></li>' +
    '<li>Re-zip and upload to your LMS</li></ol>';
}

function readyChecklist(packedCount) {
  var body = packedCount > 0 ? packedCount + ' ' + t('allVideosIncluded') : t('noLocalVideos');
  return '<h3>' + escHtml(t('readyUpload')) + '</h3><p>' + escHtml(body) + '</p>';
}
