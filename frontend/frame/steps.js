// The five editing steps. They are a guide, not a gate: any step can be entered at any time.
function switchStep(n) {
  visitedSteps[currentStep] = true;
  currentStep = n;
  visitedSteps[n] = true;
  document.querySelectorAll('.step-tab').forEach(function (tab) {
    tab.classList.toggle('active', Number(tab.getAttribute('data-step')) === n);
  });
  document.querySelectorAll('.step-panel').forEach(function (panel, i) {
    panel.classList.toggle('active', i + 1 === n);
  });
  updateStepStates();
  drawStep(n);
}

// The step panels draw themselves when entered; step 1's grid only if the slides changed while
// it was hidden.
function drawStep(n) {
  if (n === 1) drawStaleSlideGrid();
  if (n === 2) renderSlideOrder();
  if (n === 3) renderHotspotSlideSelect();
  if (n === 4) {
    document.getElementById('animSelect').value = selectedAnimation;
    renderInlinePreview();
  }
  if (n === 5) renderExportStats();
}

function updateStepStates() {
  for (var s = 1; s <= 5; s++) {
    var tab = document.querySelector('.step-tab[data-step="' + s + '"]');
    if (tab) tab.classList.toggle('completed', !!visitedSteps[s] && currentStep > s);
  }
  var exportBtn = document.getElementById('exportBtn');
  if (exportBtn) {
    var title = document.getElementById('bookTitle');
    exportBtn.disabled = !(title && title.value.trim() !== '' && slides.length > 0);
  }
}

function onTitleChange() {
  updateStepStates();
}
