// The dashboard: the saved projects as cards, drawn whole from the project list.

var DASH_EMPTY_ICON = '<svg width="48" height="48" viewBox="0 0 24 24" fill="none" stroke="currentColor"' +
  ' stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
  '<path d="M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z"/><path d="M14 2v6h6"/>' +
  '<line x1="8" y1="13" x2="16" y2="13"/><line x1="8" y1="17" x2="16" y2="17"/><line x1="8" y1="9" x2="10" y2="9"/></svg>';
var DASH_TRASH_ICON = '<svg width="16" height="16" viewBox="0 0 24 24" fill="none" stroke="currentColor"' +
  ' stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' +
  '<path d="M3 6h18"/><path d="M8 6V4h8v2"/><path d="M19 6l-1 14H6L5 6"/><path d="M10 11v6M14 11v6"/></svg>';

function renderDashboard() {
  var projects = getSavedProjects();
  document.getElementById('dashboard').innerHTML =
    '<h1>' + escHtml(t('welcome')) + '</h1>' +
    unreadableProjectsNotice() +
    '<button type="button" class="dash-new-btn" onclick="newProject()"><span class="plus-icon">+</span> ' +
    escHtml(t('newProject').replace('+ ', '')) + '</button>' +
    '<div class="dash-section-heading"><h2>' + escHtml(t('yourProjects')) + '</h2><div class="dash-line"></div></div>' +
    (projects.length ? '<div class="dash-project-grid">' + projects.map(projectCardHtml).join('') + '</div>' : dashEmptyHtml());
}

function dashEmptyHtml() {
  return '<div class="dash-empty">' + DASH_EMPTY_ICON +
    '<p>' + escHtml(t('noProjects')) + '</p>' +
    '<p class="dash-empty-hint">' + escHtml(t('noProjectsDesc')) + '</p></div>';
}

// Stored values are data here: the identifier a script literal, the thumbnail a checked JPEG
// address, every text escaped.
function projectCardHtml(record) {
  var id = escHtml(JSON.stringify(record.id === undefined ? null : record.id));
  var thumb = isJpegDataUrl(record.thumbnail)
    ? '<img src="' + record.thumbnail + '" alt="Thumbnail">'
    : '<span class="thumb-placeholder">\u{1F4C4}</span>';
  return '<div class="dash-card" onclick="loadProject(' + id + ')">' +
    '<button type="button" class="dash-delete-btn" title="Delete"' +
    ' onclick="event.stopPropagation(); confirmDeleteProject(' + id + ')">' + DASH_TRASH_ICON + '</button>' +
    '<div class="dash-card-thumb">' + thumb + '</div>' +
    '<div class="dash-card-body">' +
    '<div class="dash-card-title">' + escHtml(String(record.title || 'Untitled')) + '</div>' +
    '<div class="dash-card-meta">' + escHtml(projectMeta(record)) + '</div>' +
    '</div></div>';
}

function projectMeta(record) {
  var count = Array.isArray(record.slides) ? record.slides.length : 0;
  var age = record.updatedAt ? formatRelativeDate(String(record.updatedAt)) : 'unknown';
  return count + ' ' + (count === 1 ? t('slide') : t('slides')) + ' \u00b7 ' + t('edited') + ' ' + age;
}

// The same texts in every language; a time that cannot be read is "unknown".
function formatRelativeDate(iso) {
  var then = new Date(iso);
  if (isNaN(then.getTime())) return 'unknown';
  var minutes = Math.floor((Date.now() - then.getTime()) / 60000);
  if (minutes < 1) return '< 1m';
  if (minutes < 60) return minutes + 'm';
  var hours = Math.floor(minutes / 60);
  if (hours < 24) return hours + 'h';
  var days = Math.floor(hours / 24);
  if (days < 7) return days + 'd';
  return then.toLocaleDateString();
}
