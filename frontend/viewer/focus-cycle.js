// The keyboard stays inside an open dialog (the editor's hotspot dialog, the course's lightbox):
// Tab past the last control comes back to the first, and Shift+Tab the other way; also when a
// click on the dialog's own background has left the focus outside its controls.
function visibleControls(container, selector) {
  return Array.prototype.filter.call(container.querySelectorAll(selector), function (el) {
    return !el.disabled && el.getClientRects().length > 0;
  });
}

function cycleFocusWithin(container, controls, event) {
  if (controls.length === 0) return;
  var first = controls[0];
  var last = controls[controls.length - 1];
  var inside = container.contains(document.activeElement);
  if (event.shiftKey && (document.activeElement === first || !inside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (document.activeElement === last || !inside)) {
    event.preventDefault();
    first.focus();
  }
}
