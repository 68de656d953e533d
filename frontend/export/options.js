// The export step's SCORM and xAPI switches and the option sets read from them.

function onScormToggle() {
  showWhenTicked('scormOptions', 'scormToggle');
}

function onAssessmentToggle() {
  showWhenTicked('assessmentOptions', 'scormAssessment');
}

function onXapiToggle() {
  showWhenTicked('xapiOptions', 'xapiToggle');
}

function showWhenTicked(boxId, checkboxId) {
  document.getElementById(boxId).style.display = document.getElementById(checkboxId).checked ? 'block' : 'none';
}

// The completion rule is carried also with SCORM off: the viewer's xAPI completion follows it.
function readScormOptions() {
  var enabled = document.getElementById('scormToggle').checked;
  return {
    enabled: enabled,
    completion: document.querySelector('input[name="scormCompletion"]:checked').value,
    assessment: enabled && document.getElementById('scormAssessment').checked,
    passPercent: enabled ? passPercent(document.getElementById('scormPassPercent').value) : 80,
  };
}

// The whole number the field begins with; 80 for none and for 0. A number field's value is already
// a plain decimal (or empty), so parseInt reads exactly its leading sign and digits. Not clamped.
function passPercent(value) {
  return parseInt(value, 10) || 80;
}

function readXapiOptions() {
  if (!document.getElementById('xapiToggle').checked) return { enabled: false };
  return {
    enabled: true,
    endpoint: document.getElementById('xapiEndpoint').value.trim(),
    auth: document.getElementById('xapiAuth').value.trim(),
  };
}
