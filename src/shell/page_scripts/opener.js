// Web, mail and telephone links that ask for a new window (or are Ctrl- or Shift-clicked) open in
// the system's default handler; every other click is left to the web view.
(function () {
  var invoke = window.__HOST_INTERNALS__.invoke;
  var openable = ['http:', 'https:', 'mailto:', 'tel:'];

  function nearestLink(event) {
    var path = event.composedPath();
    for (var i = 0; i < path.length; i++) {
      if (path[i].nodeName === 'A') return path[i];
    }
    return null;
  }

  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = nearestLink(event);
    if (!link || !link.href) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    if (openable.indexOf(link.protocol) < 0) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: link.href }).catch(function () {});
  });
})();
