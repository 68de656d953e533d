// The page's way to the host. Runs before any script of the document; the host writes this
// process's key and the message handler's name into it.
(function () {
  var key = '@BRIDGE_KEY@';

  function channel() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    return handlers && handlers['@HANDLER_NAME@'];
  }

  // A call made before the connection stands is sent as soon as it does.
  function send(message, resolve, reject) {
    var target = channel();
    if (!target) {
      setTimeout(function () { send(message, resolve, reject); }, 50);
      return;
    }
    target.postMessage(message).then(function (reply) {
      var answer = JSON.parse(reply);
      if ('error' in answer) reject(answer.error);
      else resolve(answer.value);
    }, function (failure) {
      reject(String(failure && failure.message ? failure.message : failure));
    });
  }

  function invoke(cmd, args, options) {
    return new Promise(function (resolve, reject) {
      var message = JSON.stringify({
        cmd: cmd,
        args: args === undefined ? {} : args,
        options: options === undefined ? null : options,
        key: key
      });
      send(message, resolve, reject);
    });
  }

  Object.defineProperty(window, '__HOST_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
