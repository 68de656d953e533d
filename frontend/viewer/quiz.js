// Quizzes in the lightbox: single and multiple answers, feedback and the result of each quiz.
function quizMarkup(h, qid) {
  var multiple = h.answerType === 'multiple';
  var options = h.options.map(function (o, i) {
    var data = ' data-quiz-opt="' + i + '" data-quiz-correct="' + (o.correct ? '1' : '0') + '"' +
      ' data-quiz-id="' + escAttr(qid) + '"';
    return multiple
      ? '<label class="quiz-opt-btn quiz-check-label"' + data + '><input type="checkbox">' + esc(o.text) + '</label>'
      : '<button class="quiz-opt-btn"' + data + '>' + esc(o.text) + '</button>';
  }).join('');
  return '<div class="quiz-question">' + esc(h.question || h.label || 'Question') + '</div>' +
    '<div class="quiz-options" data-quiz-type="' + (multiple ? 'multiple' : 'single') + '">' + options + '</div>' +
    (multiple ? '<div class="quiz-check-wrap"><button class="quiz-check-btn" data-quiz-id="' + escAttr(qid) +
      '">Check Answer</button></div>' : '') +
    '<div class="quiz-feedback" id="quizFeedback"></div>' +
    '<div class="quiz-continue-wrap"><button class="quiz-continue" id="quizContinue">Continue</button></div>';
}

function answerSingle(button) {
  var right = button.getAttribute('data-quiz-correct') === '1';
  document.querySelectorAll('#lbContent .quiz-opt-btn').forEach(function (option) {
    option.disabled = true;
    if (option.getAttribute('data-quiz-correct') === '1') option.classList.add('reveal-correct');
  });
  button.classList.add(right ? 'correct' : 'incorrect');
  recordAnswer(button.getAttribute('data-quiz-id'), right);
}

// Right only when every option is ticked exactly when it is marked right.
function checkMultiple(button) {
  var right = true;
  document.querySelectorAll('#lbContent .quiz-check-label').forEach(function (label) {
    var box = label.querySelector('input[type="checkbox"]');
    var ticked = !!(box && box.checked);
    var marked = label.getAttribute('data-quiz-correct') === '1';
    if (ticked !== marked) right = false;
    if (marked) label.classList.add('reveal-correct');
    if (ticked) label.classList.add(marked ? 'correct' : 'incorrect');
    if (box) box.disabled = true;
  });
  button.disabled = true;
  button.style.opacity = '0.5';
  recordAnswer(button.getAttribute('data-quiz-id'), right);
}

function recordAnswer(qid, right) {
  quizResults[qid] = right;
  var content = document.getElementById('lbContent');
  var feedback = document.getElementById('quizFeedback');
  feedback.className = 'quiz-feedback ' + (right ? 'correct' : 'incorrect');
  feedback.textContent = right
    ? content.getAttribute('data-feedback-correct') || 'Correct!'
    : content.getAttribute('data-feedback-incorrect') || 'Incorrect.';
  feedback.style.display = 'block';
  var next = document.getElementById('quizContinue');
  next.style.display = 'inline-block';
  // The answered controls are disabled, which would drop the focus out of the lightbox; it goes to
  // the one control left, which also brings the feedback above it into view.
  next.focus();
  trackAnswer();
}
