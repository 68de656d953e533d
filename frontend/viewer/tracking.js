// Learning-record tracking of the viewer: SCORM 1.2 run-time calls to the LMS that launched the
// course and xAPI 1.0.3 statements to a learning record store. Reads the viewer's constants
// `pages`, `scorm` and `xapi` and its state `cur` and `quizResults`. Reporting never stops the
// viewer: every LMS call and every request is guarded, and nothing is retried.

// Every learner is reported under this one anonymous address; the course has no sign-in.
var xapiActorEmail = 'anonymous-learner@example.com';
var xapiVerbBase = 'http://adlnet.gov/expapi/verbs/';
var xapiPageExtension = 'http://id.tincanapi.com/extension/page';
// How many windows a walk looks at: the starting one and up to nine above it.
var scormSearchDepth = 10;
// The browser keeps at most 64 KiB of kept-alive request bodies in flight per document and refuses
// a keepalive request beyond that.
var xapiKeepaliveQuota = 65536;
// Browsers open at most six connections to a host. More requests would wait in the browser's own
// queue, where their time bound would run out before they were even sent.
var xapiMaxInFlight = 6;
// Chromium does not give up a kept-alive request that is aborted: its connection stays taken until
// the LRS answers. Three at a time are kept alive (as many as one step sends: "launched",
// "completed" and "progressed" at launch), so an LRS that never answers still leaves three
// connections for requests that can be given up.
var xapiMaxKeptAlive = 3;
// A plain request unanswered this long is given up: an LRS that never answers would otherwise hold
// the connections for good, and no later statement, "completed" among them, would go out. 30 s is
// far beyond the answer of a working LRS, even a slow one on a poor line, and short beside a
// learner's time in the course.
var xapiRequestBound = 30000;

var scormAPI = null;
// What the LMS held when this launch began: whether the lesson was passed, and the raw score as a
// number (null when blank or unreadable).
var scormHeldPass = false;
var scormHeldScore = null;
var visitedPages = [];
var totalQuizCount = 0;
var xapiCompleted = false;
// Statement bodies not yet sent, oldest first; the requests under way; those of them kept alive,
// and the bytes of their bodies.
var xapiWaiting = [];
var xapiInFlight = 0;
var xapiKeptAlive = 0;
var xapiKeepaliveBytes = 0;

function scormOn() {
  return !!(scorm && scorm.enabled);
}

function xapiOn() {
  return !!(xapi && xapi.enabled && xapi.endpoint);
}

function completionRule() {
  return (scorm && scorm.completion) || 'lastpage';
}

function passMark() {
  return Number(scorm.passPercent) || 80;
}

// A window of another origin throws on reading its members: it counts as one without the API.
function apiOf(win) {
  try {
    return win.API || null;
  } catch (e) {
    return null;
  }
}

function findApiUpwards(win) {
  for (var i = 0; win && i < scormSearchDepth; i++) {
    var api = apiOf(win);
    if (api) return api;
    if (win.parent === win) break;
    win = win.parent;
  }
  return null;
}

function findSCORMAPI(win) {
  var api = findApiUpwards(win);
  if (api) return api;
  var opener = null;
  try {
    opener = win.opener;
  } catch (e) {
    opener = null;
  }
  return opener ? findApiUpwards(opener) : null;
}

// One call to the LMS with the arguments that follow the method's name; a run-time that throws
// must not stop the viewer.
function lmsCall(method) {
  if (!scormAPI) return '';
  try {
    return scormAPI[method].apply(scormAPI, Array.prototype.slice.call(arguments, 1));
  } catch (e) {
    return '';
  }
}

function lmsWrite(element, value) {
  lmsCall('LMSSetValue', element, value);
  lmsCall('LMSCommit', '');
}

function scormInit() {
  if (!scormOn()) return;
  scormAPI = findSCORMAPI(window);
  if (!scormAPI) return;
  lmsCall('LMSInitialize', '');
  var status = lmsCall('LMSGetValue', 'cmi.core.lesson_status');
  scormHeldPass = status === 'passed';
  scormHeldScore = heldScore(lmsCall('LMSGetValue', 'cmi.core.score.raw'));
  // An earlier launch's result stays: only a fresh attempt is marked "incomplete".
  if (status === 'not attempted' || status === '' || typeof status !== 'string') {
    lmsWrite('cmi.core.lesson_status', 'incomplete');
  }
}

function heldScore(raw) {
  if (typeof raw !== 'string' || raw.trim() === '') return null;
  var score = Number(raw);
  return isFinite(score) ? score : null;
}

// A review visit keeps an earlier pass: SCORM 1.2 holds one status, and anything written over
// "passed" ("failed" or "completed") would erase it.
function lmsWriteStatus(status) {
  if (scormHeldPass && status !== 'passed') return;
  lmsWrite('cmi.core.lesson_status', status);
}

function scormComplete() {
  if (!scormOn() || !scormAPI) return;
  lmsWriteStatus('completed');
}

// Runs on whichever of beforeunload and pagehide comes first (a frame that its LMS removes sees
// only pagehide). The session ends there: dropping the API keeps every later step, the other
// event's call included, away from the LMS.
function scormFinish() {
  if (!scormOn() || !scormAPI) return;
  lmsCall('LMSFinish', '');
  scormAPI = null;
}

function countQuizzes() {
  totalQuizCount = 0;
  pages.forEach(function (page) {
    (page.slides || []).forEach(function (slide) {
      (slide.hotspots || []).forEach(function (h) {
        if (h && h.type === 'quiz') totalQuizCount++;
      });
    });
  });
}

function rightAnswers() {
  var right = 0;
  for (var id in quizResults) {
    if (Object.prototype.hasOwnProperty.call(quizResults, id) && quizResults[id] === true) right++;
  }
  return right;
}

function answeredCount() {
  return Object.keys(quizResults).length;
}

// Whole per cent, halves up, in integers: 23 of 40 is 57.5 and gives 58.
function quizScore() {
  return Math.floor((200 * rightAnswers() + totalQuizCount) / (2 * totalQuizCount));
}

function assessmentApplies() {
  return scormOn() && !!scorm.assessment && totalQuizCount > 0;
}

function assessmentGate() {
  if (!assessmentApplies()) return false;
  if (answeredCount() < totalQuizCount) return true;
  var passed = quizScore() >= passMark();
  if (scormAPI) lmsWriteStatus(passed ? 'passed' : 'failed');
  return !passed;
}

// The score follows the last answers but never falls below the one the LMS held at launch, so that
// a review visit cannot lower an earlier result.
function updateScormScore() {
  if (!scormOn() || !scormAPI || totalQuizCount === 0) return;
  var score = quizScore();
  if (scormHeldScore !== null && score < scormHeldScore) score = scormHeldScore;
  lmsCall('LMSSetValue', 'cmi.core.score.raw', String(score));
  lmsCall('LMSSetValue', 'cmi.core.score.min', '0');
  lmsCall('LMSSetValue', 'cmi.core.score.max', '100');
  lmsCall('LMSCommit', '');
}

function completionRuleMet() {
  var rule = completionRule();
  if (rule === 'open') return true;
  if (rule === 'lastpage') return cur === pages.length - 1;
  if (rule === 'allpages') return visitedPages.length >= pages.length;
  return false;
}

// With an assessment the gate's "passed" is the lesson's status: SCORM 1.2 keeps one status,
// and "completed" written after it would erase the pass.
function reportCompletion() {
  if (!assessmentApplies()) scormComplete();
  xapiSend('completed');
}

function checkCompletion() {
  if (!scormOn() && !xapiOn()) return;
  if (!completionRuleMet()) return;
  if (assessmentGate()) return;
  reportCompletion();
}

// Exactly one "/" before "statements", whether or not the endpoint was typed with a trailing one.
function statementsAddress() {
  return String(xapi.endpoint).replace(/\/+$/, '') + '/statements';
}

function xapiStatement(verbId) {
  var statement = {
    actor: { mbox: 'mailto:' + xapiActorEmail, name: 'Learner' },
    verb: { id: xapiVerbBase + verbId, display: { 'en-US': verbId } },
    object: { id: location.href, definition: { name: { 'en-US': document.title } } },
    timestamp: new Date().toISOString()
  };
  if (verbId === 'progressed') {
    var extensions = {};
    extensions[xapiPageExtension] = cur + 1;
    statement.result = { extensions: extensions };
  }
  return statement;
}

function xapiHeaders() {
  var headers = { 'Content-Type': 'application/json', 'X-Experience-API-Version': '1.0.3' };
  if (xapi.auth) headers.Authorization = String(xapi.auth);
  return headers;
}

// Kept alive, so that the statements of the last page still arrive when the learner leaves right
// after it, as far as the browser's quota allows; while the page is shown, no more at a time than
// may hang on an LRS that never answers.
function xapiMayKeepAlive(bytes, leaving) {
  if (xapiKeepaliveBytes + bytes > xapiKeepaliveQuota) return false;
  return leaving || xapiKeptAlive < xapiMaxKeptAlive;
}

// A plain request is given up once the bound has passed.
function xapiGiveUpLater(init) {
  var controller = new AbortController();
  init.signal = controller.signal;
  return setTimeout(function () { controller.abort(); }, xapiRequestBound);
}

// Never awaited; a refused, failed or given-up request is dropped, not retried. The Authorization
// value is a credential: it goes into the header and nowhere else.
function xapiPost(body, leaving) {
  var bytes = new Blob([body]).size;
  var keepalive = xapiMayKeepAlive(bytes, leaving);
  var init = { method: 'POST', headers: xapiHeaders(), body: body, keepalive: keepalive };
  var timer = keepalive ? null : xapiGiveUpLater(init);
  xapiInFlight++;
  if (keepalive) {
    xapiKeptAlive++;
    xapiKeepaliveBytes += bytes;
  }
  var settled = function () {
    clearTimeout(timer);
    xapiInFlight--;
    if (keepalive) {
      xapiKeptAlive--;
      xapiKeepaliveBytes -= bytes;
    }
    xapiSendNext();
  };
  try {
    fetch(statementsAddress(), init).then(settled, settled);
  } catch (e) {
    // The request could not even start: it is dropped like a refused one.
    settled();
  }
}

function xapiSendNext() {
  while (xapiWaiting.length && xapiInFlight < xapiMaxInFlight) xapiPost(xapiWaiting.shift(), false);
}

// As the page is left, whatever still waits goes at once, kept alive, so that it outlives the page.
function xapiSendWaiting() {
  while (xapiWaiting.length) xapiPost(xapiWaiting.shift(), true);
}

function xapiSend(verbId) {
  if (!xapiOn()) return;
  if (verbId === 'completed') {
    if (xapiCompleted) return;
    xapiCompleted = true;
  }
  try {
    xapiWaiting.push(JSON.stringify(xapiStatement(verbId)));
    xapiSendNext();
  } catch (e) {
    // Reporting never stops the viewer.
  }
}

// Launch steps, run once at load before the first page is drawn.
function trackLaunch() {
  countQuizzes();
  scormInit();
  var openRule = completionRule() === 'open';
  var gateOpen = openRule && !assessmentGate();
  if (scormOn() && gateOpen) scormComplete();
  if (xapiOn()) {
    xapiSend('launched');
    if (gateOpen) xapiSend('completed');
  }
  window.addEventListener('beforeunload', scormFinish);
  window.addEventListener('pagehide', scormFinish);
  window.addEventListener('pagehide', xapiSendWaiting);
}

// The tracking of a shown page, at the end of every drawing of a course page.
function trackShownPage() {
  if (visitedPages.indexOf(cur) < 0) visitedPages.push(cur);
  xapiSend('progressed');
  checkCompletion();
}

// The tracking after an answer.
function trackAnswer() {
  updateScormScore();
  checkCompletion();
}
