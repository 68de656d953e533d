// What a learner does in the viewer, for a page or a frame showing it.
'use strict';
const { hotspot } = require('../course');

// A single-answer quiz hotspot at (x, y) whose option `right` (0 or 1) is the correct one.
function quiz(x = 50, y = 50, right = 0) {
  return hotspot({
    x, y, type: 'quiz', label: 'Quiz', question: 'Which one?',
    options: [{ text: 'First', correct: right === 0 }, { text: 'Second', correct: right === 1 }],
  });
}

// `count` quizzes spread over one slide, none on another's spot.
function quizGrid(count) {
  return Array.from({ length: count }, (_, n) => quiz(6 + (n % 8) * 12, 8 + Math.floor(n / 8) * 16));
}

// Opens the quiz beacon at `index` of the page shown, picks an option and goes on.
async function answerQuiz(view, index, { right = true } = {}) {
  await view.locator('.quiz-beacon').nth(index).click();
  await view.locator(`.quiz-opt-btn[data-quiz-correct="${right ? 1 : 0}"]`).first().click();
  await view.locator('#quizContinue').click();
}

async function nextPage(view) {
  await view.locator('#nextBtn').click();
}

async function previousPage(view) {
  await view.locator('#prevBtn').click();
}

async function goToPage(view, position) {
  await view.locator(`#dots .dot[data-page="${position}"]`).click();
}

module.exports = { quiz, quizGrid, answerQuiz, nextPage, previousPage, goToPage };
