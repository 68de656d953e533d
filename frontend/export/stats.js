// The four figures of the export step, drawn anew (and their numbers popping in) at every visit.
function renderExportStats() {
  var figures = [
    ['Slides', slides.length],
    ['Pages', pages.length],
    ['Hotspots', hotspotCount()],
    ['Transcribed', transcribedCount()],
  ];
  document.getElementById('exportStats').innerHTML = figures.map(function (figure) {
    return '<div class="export-stat"><div class="num">' + figure[1] + '</div><div class="lbl">' + figure[0] + '</div></div>';
  }).join('');
}

function hotspotCount() {
  return Object.keys(hotspots).reduce(function (sum, id) {
    return sum + (Array.isArray(hotspots[id]) ? hotspots[id].length : 0);
  }, 0);
}

function transcribedCount() {
  return Object.keys(transcripts).filter(function (id) { return !!transcripts[id]; }).length;
}
