// The quiz's answer option rows in the hotspot dialog. Adding, removing and changing the answer
// type write the rows into the hotspot at once, before Save.

function updateQuizOptions() {
  var h = modalHotspot;
  var markType = document.getElementById('modalAnswerType').value === 'single' ? 'radio' : 'checkbox';
  var options = h && hasQuizOptions(h) ? h.options : emptyQuizOptions();
  var removable = options.length > 2;
  // Rows are parsed in order, so of several marked radio buttons the last one stays marked.
  document.getElementById('quizOptionsList').innerHTML = options.map(function (o, i) {
    var option = o || {};
    return '<div class="quiz-option-row">' +
      '<input type="' + markType + '" name="quizCorrect" value="' + i + '"' + (option.correct === true ? ' checked' : '') + '>' +
      '<input type="text" id="quizOpt' + i + '" value="' + escHtml(hotspotText(option, 'text')) + '" placeholder="Option ' + (i + 1) + '">' +
      (removable ? '<button type="button" class="quiz-opt-remove" onclick="removeQuizOption(' + i + ')">×</button>' : '') +
      '</div>';
  }).join('') +
    '<button type="button" class="btn btn-secondary btn-sm quiz-add-option" onclick="addQuizOption()">+ Add option</button>';
}

// Each row's text field and mark, in row order.
function quizOptionRows() {
  var rows = document.getElementById('quizOptionsList').querySelectorAll('.quiz-option-row');
  return Array.prototype.map.call(rows, function (row) {
    return { field: row.querySelector('input[type="text"]'), mark: row.querySelector('input[name="quizCorrect"]') };
  });
}

function _syncQuizOptionTexts(h) {
  if (!Array.isArray(h.options)) return;
  var rows = quizOptionRows();
  h.options.forEach(function (option, i) {
    if (!option || typeof option !== 'object' || !rows[i]) return;
    if (rows[i].field) option.text = rows[i].field.value;
    if (rows[i].mark) option.correct = rows[i].mark.checked;
  });
}

// A stored quiz with fewer than two options shows two empty rows; they become the hotspot's
// options before the rows are copied in, so nothing typed into them is lost.
function prepareQuizOptions(h) {
  if (!hasQuizOptions(h)) h.options = emptyQuizOptions();
  _syncQuizOptionTexts(h);
}

function addQuizOption() {
  var h = modalHotspot;
  if (!h) return;
  prepareQuizOptions(h);
  h.options.push({ text: '', correct: false });
  updateQuizOptions();
}

function removeQuizOption(idx) {
  var h = modalHotspot;
  if (!h || !hasQuizOptions(h) || h.options.length <= 2) return;
  _syncQuizOptionTexts(h);
  h.options.splice(idx, 1);
  updateQuizOptions();
}

// Change handler of the answer type select: the rows keep their texts and marks, with the new
// kind of mark.
function changeQuizAnswerType() {
  var h = modalHotspot;
  if (!h) return;
  prepareQuizOptions(h);
  updateQuizOptions();
}

// The rows may have written several marks while "Many correct answers" was chosen; a hotspot that
// keeps the answer type "single" keeps only the last of them, the one its radio buttons show.
function keepOneCorrectAnswer(h) {
  if (h.answerType === 'multiple' || !Array.isArray(h.options)) return;
  var last = -1;
  h.options.forEach(function (o, i) { if (o && o.correct === true) last = i; });
  h.options.forEach(function (o, i) { if (o && o.correct === true && i !== last) o.correct = false; });
}
