// Page transitions: the page swap that every drawing goes through, a step (go) and a jump (goTo).
// The curl and the flip hold `animating` until their timer has drawn the new page; a step or jump
// asked for meanwhile is dropped, not queued. The entrance classes hold nothing.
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

function go(d) {
  var next = cur + d;
  if (next < 0 || next >= pages.length || animating) return;
  if (anim === 'none') {
    cur = next;
    render();
  } else if (anim === 'curl') {
    curlTo(next, d);
  } else if (anim === 'flip') {
    flipTo(next);
  } else {
    cur = next;
    render(entranceClass(d));
  }
}

function goTo(i) {
  if (i === cur || animating || !(i >= 0 && i < pages.length)) return;
  var d = i > cur ? 1 : -1;
  cur = i;
  render(jumpEntranceClass(d));
}

// The entrance of a step with slide, zoom or fade; an unknown transition steps like fade.
function entranceClass(d) {
  if (anim === 'slide') return d === 1 ? 'anim-slide-left' : 'anim-slide-right';
  if (anim === 'zoom') return 'anim-zoom-enter';
  return 'anim-fade-enter';
}

// A jump plays only an entrance: the flip's second half, none for curl, none and unknown values.
function jumpEntranceClass(d) {
  if (anim === 'flip') return 'anim-flip-enter';
  if (anim === 'slide' || anim === 'zoom' || anim === 'fade') return entranceClass(d);
  return '';
}

// The incoming page lies still in the stack while a copy of the outgoing one turns away above it.
function curlTo(next, d) {
  animating = true;
  var stack = document.createElement('div');
  stack.className = d === -1 ? 'curl-stack going-back' : 'curl-stack';
  stack.innerHTML = '<div class="curl-next"></div><div class="curl-shadow"></div><div class="curl-old"></div>';
  stack.firstChild.appendChild(buildPageContainer(next));
  var outgoing = document.getElementById('pc');
  if (outgoing) {
    var copy = outgoing.cloneNode(true);
    copy.removeAttribute('id');
    stack.lastChild.appendChild(copy);
  }
  bookWrap.replaceChildren(stack);
  cur = next;
  setTimeout(function () { finishTransition(''); }, CURL_MS);
}

// The page turns edge-on while it fades out; the timer then draws the next one turning in.
function flipTo(next) {
  animating = true;
  var outgoing = document.getElementById('pc');
  if (outgoing) {
    outgoing.style.transition = 'transform 0.25s, opacity 0.25s';
    outgoing.style.transform = 'rotateY(90deg)';
    outgoing.style.opacity = '0';
  }
  setTimeout(function () {
    cur = next;
    finishTransition('anim-flip-enter');
  }, FLIP_MS);
}

// Clears the busy flag even when drawing fails, so the course never stops answering its buttons.
function finishTransition(animClass) {
  try {
    render(animClass);
  } finally {
    animating = false;
  }
}
