// Files dragged from the system: the upload zone imports them; anywhere else they are refused, since
// the web view's own handling of a drop would open the file in place of the editor and lose its work.

function initUploadZone() {
  var zone = document.getElementById('uploadZone');
  zone.addEventListener('dragover', function (e) {
    e.preventDefault();
    zone.classList.add('dragover');
  });
  zone.addEventListener('dragleave', function () {
    zone.classList.remove('dragover');
  });
  zone.addEventListener('drop', function (e) {
    e.preventDefault();
    zone.classList.remove('dragover');
    handleFiles(e.dataTransfer.files);
  });
  document.addEventListener('dragover', refuseStrayDrop);
  document.addEventListener('drop', refuseStrayDrop);
}

// Runs after the page's own targets (the zone, slide cards, order rows) have taken the event.
function refuseStrayDrop(e) {
  if (e.defaultPrevented) return;
  e.preventDefault();
  if (e.dataTransfer) e.dataTransfer.dropEffect = 'none';
}
initUploadZone();
