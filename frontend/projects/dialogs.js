// The delete and unsaved-changes dialogs. They close only through their own buttons.

function confirmBackToDashboard() {
  document.getElementById('backModal').classList.add('open');
}

function closeBackModal() {
  document.getElementById('backModal').classList.remove('open');
}

function confirmDeleteProject(id) {
  pendingDeleteProjectId = id;
  openDeleteModal();
}

function confirmDeleteCurrentProject() {
  pendingDeleteProjectId = null;
  openDeleteModal();
}

function openDeleteModal() {
  document.getElementById('deleteProjectQuestion').textContent = t('deleteConfirm');
  document.getElementById('deleteProjectModal').classList.add('open');
}

function closeDeleteModal() {
  document.getElementById('deleteProjectModal').classList.remove('open');
  pendingDeleteProjectId = null;
}
