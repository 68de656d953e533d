// The page's way to the host. Runs before any script of the document; the host writes this
// process's key, the message handler's name and the sizes below into it.
//
// A call is one message of JSON, but long texts do not travel in it: a top-level argument text
// longer than inlineTextLength follows the call in pieces, and a long text answer is fetched in
// pieces, so that no one message holds up the host's window for long. Calls leave in the order
// they were made, and each is answered once.
(function () {
  var key = '@BRIDGE_KEY@';
  var inlineTextLength = @INLINE_TEXT_LENGTH@;
  var pieceLength = @PIECE_LENGTH@;
  var piecesInFlight = @PIECES_IN_FLIGHT@;
  function randomHex(bytes) {
    return Array.prototype.map.call(crypto.getRandomValues(new Uint8Array(bytes)), function (byte) {
      return (byte + 256).toString(16).slice(1);
    }).join('');
  }
  // Calls of this document are told apart from those of its frames and of the document before it.
  var callPrefix = randomHex(8) + '-';
  // Sent with this document's calls and with their pieces and pulls, and kept nowhere else: the
  // host takes pieces and pulls only from the document that made the call.
  var documentKey = randomHex(16);
  var callCount = 0;
  var sending = Promise.resolve();

  function channel() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    return handlers && handlers['@HANDLER_NAME@'];
  }

  // A call made before the connection stands is sent as soon as it does.
  function connected() {
    return new Promise(function (resolve) {
      (function look() {
        var target = channel();
        if (target) resolve(target);
        else setTimeout(look, 50);
      })();
    });
  }

  function failureText(failure) {
    return String(failure && failure.message ? failure.message : failure);
  }

  // Top-level texts too long for the call's own message are taken out to follow it, named with
  // their lengths. A text that is not well-formed Unicode stays in, where its JSON is refused by
  // the host like any other.
  function splitArguments(args) {
    var split = { args: args, declared: [], texts: [] };
    if (!args || typeof args !== 'object' || Array.isArray(args) || typeof args.toJSON === 'function') return split;
    var rest = {};
    Object.keys(args).forEach(function (name) {
      var value = args[name];
      if (typeof value === 'string' && value.length > inlineTextLength && value.isWellFormed()) {
        split.declared.push({ name: name, length: value.length });
        split.texts.push(value);
      } else {
        rest[name] = value;
      }
    });
    if (split.declared.length > 0) split.args = rest;
    return split;
  }

  // Where the piece that starts at `at` ends: never between the halves of a surrogate pair.
  function pieceEnd(text, at) {
    var end = Math.min(at + pieceLength, text.length);
    var unit = text.charCodeAt(end - 1);
    if (end < text.length && unit >= 0xD800 && unit <= 0xDBFF) end--;
    return end;
  }

  // Posts the call's texts piece by piece, a few in flight; the host ends each text at the length
  // the call gave it. Stops once the call is answered (a refused call is answered at once) or the
  // host no longer takes its pieces. Resolves when no further piece is to be posted, so that the
  // next call leaves after this one's pieces.
  function sendPieces(target, call) {
    var text = 0;
    var at = 0;
    var inFlight = 0;
    var stopped = false;
    return new Promise(function (allPosted) {
      function postMore() {
        while (inFlight < piecesInFlight && text < call.texts.length && !call.answered && !stopped) {
          var whole = call.texts[text];
          var end = pieceEnd(whole, at);
          var last = end === whole.length;
          var message = { call: call.id, key: key, document: documentKey, piece: whole.slice(at, end) };
          inFlight++;
          target.postMessage(message).then(acknowledged, acknowledged);
          at = last ? 0 : end;
          if (last) text++;
        }
        if (text === call.texts.length || call.answered || stopped) allPosted();
      }
      function acknowledged(taken) {
        inFlight--;
        if (taken !== true) stopped = true;
        postMore();
      }
      postMore();
    });
  }

  // Fetches a long text answer piece by piece, a few in flight, and joins them.
  function fetchPieces(target, call, count) {
    var pieces = new Array(count);
    var asked = 0;
    var received = 0;
    var failed = false;
    return new Promise(function (resolve, reject) {
      function askMore() {
        while (!failed && asked < count && asked - received < piecesInFlight) ask(asked++);
      }
      function ask(index) {
        target.postMessage({ call: call.id, key: key, document: documentKey, pull: true }).then(function (piece) {
          pieces[index] = piece;
          received++;
          if (received === count) resolve(pieces.join(''));
          else askMore();
        }, function (failure) {
          failed = true;
          reject(failureText(failure));
        });
      }
      askMore();
    });
  }

  function settle(target, call, answer) {
    if ('error' in answer) call.reject(answer.error);
    else if ('pieces' in answer) fetchPieces(target, call, answer.pieces).then(call.resolve, call.reject);
    else call.resolve(answer.value);
  }

  function sendCall(call) {
    return connected().then(function (target) {
      target.postMessage(call.head).then(function (reply) {
        call.answered = true;
        settle(target, call, JSON.parse(reply));
      }, function (failure) {
        call.answered = true;
        call.reject(failureText(failure));
      });
      return sendPieces(target, call);
    });
  }

  function invoke(cmd, args, options) {
    return new Promise(function (resolve, reject) {
      var id = callPrefix + (++callCount);
      var split = splitArguments(args === undefined ? {} : args);
      var head = JSON.stringify({
        cmd: cmd,
        args: split.args,
        options: options === undefined ? null : options,
        key: key,
        call: id,
        document: documentKey,
        texts: split.declared
      });
      var call = { id: id, head: head, texts: split.texts, answered: false, resolve: resolve, reject: reject };
      sending = sending.then(function () { return sendCall(call); }).catch(function (failure) {
        call.answered = true;
        reject(failureText(failure));
      });
    });
  }

  Object.defineProperty(window, '__HOST_INTERNALS__', {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
