// The page dots of the viewer and the editor's preview. A long course's dots scroll within their
// row, so each drawing brings the current one to the middle of what the row shows.
function showActiveDot(row) {
  var dot = row.querySelector('.active');
  if (!dot) return;
  var rowBox = row.getBoundingClientRect();
  var dotBox = dot.getBoundingClientRect();
  row.scrollLeft += dotBox.left - rowBox.left - (rowBox.width - dotBox.width) / 2;
}
