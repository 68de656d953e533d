// The page's two views: the dashboard, where it starts, and the editor.

function initDashboard() {
  showDashboard();
}

function showDashboard() {
  document.getElementById('dashboard').style.display = 'block';
  document.querySelector('.steps-nav').style.display = 'none';
  document.querySelector('.main').style.display = 'none';
  document.getElementById('backToDashBtn').classList.add('hidden');
  showingDashboard = true;
  leaveCourse();
  renderDashboard();
}

// Draws nothing: the callers set the editor up first.
function showEditor() {
  document.getElementById('dashboard').style.display = 'none';
  document.querySelector('.steps-nav').style.display = 'flex';
  var main = document.querySelector('.main');
  main.style.display = 'block';
  main.classList.add('dash-fade-in');
  document.getElementById('backToDashBtn').classList.remove('hidden');
  showingDashboard = false;
}
