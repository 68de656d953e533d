// While the hotspot dialog is open the editor behind it is inert: neither a click nor the keyboard
// reaches it, and Tab cycles through the dialog's own controls (cycleFocusWithin). Closing gives
// focus back.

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

function keepFocusInHotspotModal(event) {
  var modal = document.getElementById('hotspotModal');
  if (event.key !== 'Tab' || !modal.classList.contains('open')) return;
  cycleFocusWithin(modal, visibleControls(modal, 'input, select, textarea, button'), event);
}

document.addEventListener('keydown', keepFocusInHotspotModal);
