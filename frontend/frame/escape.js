// Escapes a text for markup and attribute values. The ampersand goes first so that the
// entities inserted after it are not escaped again.
function escHtml(s) {
  return s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}
