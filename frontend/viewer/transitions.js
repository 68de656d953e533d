// Page transitions, played alike by the exported viewer and the editor's preview: the page swap
// that every drawing goes through, a step and a jump. Each document describes its display once:
//   stage              the element whose content is replaced
//   containerId        the id of the page container that the display builds for one page
//   transition()       the transition to play, read at each step
//   pageCount()        the number of course pages
//   position(), moveTo(i)   the page shown
//   busy(), setBusy(flag)   the busy flag
//   draw(animClass)    draws the page at the position, with an optional entrance class
//   buildCurlPage(i)   the page container for the page lying still under a curl
//   curlMovesFirst     the position changes as a curl starts (else when its timer fires)
//   jumpsAnimate       a jump plays the transition's entrance (else it never animates)
// The curl and the flip hold the busy flag until their timer has drawn the new page; a step or
// jump asked for meanwhile is dropped, not queued. The entrance classes hold nothing.
var CURL_MS = 650;
var FLIP_MS = 260;

// Draws the new page while the stage is hidden and forces a layout before the entrance class is
// added, so that no frame shows the new page before its animation starts.
function swapPage(stage, container, animClass) {
  stage.style.visibility = 'hidden';
  stage.replaceChildren(container);
  void stage.offsetHeight;
  if (animClass) container.classList.add(animClass);
  stage.style.visibility = '';
}

function stepPage(display, d) {
  var next = display.position() + d;
  if (next < 0 || next >= display.pageCount() || display.busy()) return;
  var transition = display.transition();
  if (transition === 'none') {
    display.moveTo(next);
    display.draw('');
  } else if (transition === 'curl') {
    curlTo(display, next, d);
  } else if (transition === 'flip') {
    flipTo(display, next);
  } else {
    display.moveTo(next);
    display.draw(entranceClass(transition, d));
  }
}

function jumpToPage(display, i) {
  var from = display.position();
  if (i === from || display.busy() || !(i >= 0 && i < display.pageCount())) return;
  display.moveTo(i);
  display.draw(display.jumpsAnimate ? jumpEntranceClass(display.transition(), i > from ? 1 : -1) : '');
}

// The entrance of a step with slide, zoom or fade; an unknown transition steps like fade.
function entranceClass(transition, d) {
  if (transition === 'slide') return d === 1 ? 'anim-slide-left' : 'anim-slide-right';
  if (transition === 'zoom') return 'anim-zoom-enter';
  return 'anim-fade-enter';
}

// A jump plays only an entrance: the flip's second half, none for curl, none and unknown values.
function jumpEntranceClass(transition, d) {
  if (transition === 'flip') return 'anim-flip-enter';
  if (transition === 'slide' || transition === 'zoom' || transition === 'fade') return entranceClass(transition, d);
  return '';
}

// The incoming page lies still in the stack while a copy of the outgoing one turns away above it.
// The target is taken now; a display whose course may change meanwhile keeps it in range itself.
function curlTo(display, next, d) {
  display.setBusy(true);
  var stack = document.createElement('div');
  stack.className = d === -1 ? 'curl-stack going-back' : 'curl-stack';
  stack.innerHTML = '<div class="curl-next"></div><div class="curl-shadow"></div><div class="curl-old"></div>';
  stack.firstChild.appendChild(display.buildCurlPage(next));
  var outgoing = document.getElementById(display.containerId);
  if (outgoing) {
    var copy = outgoing.cloneNode(true);
    copy.removeAttribute('id');
    stack.lastChild.appendChild(copy);
  }
  display.stage.replaceChildren(stack);
  if (display.curlMovesFirst) display.moveTo(next);
  setTimeout(function () { finishTransition(display, next, ''); }, CURL_MS);
}

// The page turns edge-on while it fades out; the timer then draws the next one turning in.
function flipTo(display, next) {
  display.setBusy(true);
  var outgoing = document.getElementById(display.containerId);
  if (outgoing) {
    outgoing.style.transition = 'transform 0.25s, opacity 0.25s';
    outgoing.style.transform = 'rotateY(90deg)';
    outgoing.style.opacity = '0';
  }
  setTimeout(function () { finishTransition(display, next, 'anim-flip-enter'); }, FLIP_MS);
}

// Clears the busy flag even when drawing fails, so the display never stops answering its buttons.
function finishTransition(display, next, animClass) {
  try {
    display.moveTo(next);
    display.draw(animClass);
  } finally {
    display.setBusy(false);
  }
}
