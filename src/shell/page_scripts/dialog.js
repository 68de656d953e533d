// Native dialogs in place of the page's own: alert returns at once while its dialog stays open;
// confirm answers with a promise.
(function () {
  var invoke = window.__HOST_INTERNALS__.invoke;

  function asText(args) {
    return args.length === 0 ? '' : String(args[0]);
  }

  window.alert = function () {
    invoke('plugin:dialog|message', { message: asText(arguments) }).catch(function () {});
  };

  window.confirm = function () {
    return invoke('plugin:dialog|confirm', { message: asText(arguments) });
  };
})();
