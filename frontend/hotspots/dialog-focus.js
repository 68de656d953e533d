// While the hotspot dialog is open the editor behind it is inert: neither a click nor the keyboard
// reaches it, and Tab cycles through the dialog's own controls. Closing gives focus back.

var hotspotModalInertElements = [];
var hotspotModalReturnFocus = null;

function isolateHotspotModal() {
  var modal = document.getElementById('hotspotModal');
  if (modal.classList.contains('open')) return;
  hotspotModalReturnFocus = document.activeElement;
  // Elements that were already inert (another dialog's doing) stay as they were on release.
  hotspotModalInertElements = Array.prototype.filter.call(document.body.children, function (el) {
    return el !== modal && !el.inert;
  });
  hotspotModalInertElements.forEach(function (el) { el.inert = true; });
}

function releaseHotspotModal() {
  hotspotModalInertElements.forEach(function (el) { el.inert = false; });
  hotspotModalInertElements = [];
  var back = hotspotModalReturnFocus;
  hotspotModalReturnFocus = null;
  if (back && back.isConnected && typeof back.focus === 'function') back.focus();
}

function hotspotModalFocusables() {
  var controls = document.getElementById('hotspotModal').querySelectorAll('input, select, textarea, button');
  return Array.prototype.filter.call(controls, function (el) {
    return !el.disabled && el.getClientRects().length > 0;
  });
}

// Tab past the last control comes back to the first, and back; also when a click on the
// dialog's background has left the focus nowhere.
function keepFocusInHotspotModal(event) {
  if (event.key !== 'Tab' || !document.getElementById('hotspotModal').classList.contains('open')) return;
  var controls = hotspotModalFocusables();
  if (controls.length === 0) return;
  var first = controls[0];
  var last = controls[controls.length - 1];
  var inside = document.getElementById('hotspotModal').contains(document.activeElement);
  if (event.shiftKey && (document.activeElement === first || !inside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (document.activeElement === last || !inside)) {
    event.preventDefault();
    first.focus();
  }
}

document.addEventListener('keydown', keepFocusInHotspotModal);
