// Light and dark theme: the root element's data-theme picks the colour set.
function toggleTheme() {
  var theme = document.getElementById('themeToggle').checked ? 'dark' : 'light';
  document.documentElement.setAttribute('data-theme', theme);
  storeSetting('lessora_theme', theme);
}

function restoreTheme() {
  if (readSetting('lessora_theme', 'light') !== 'dark') return;
  document.documentElement.setAttribute('data-theme', 'dark');
  document.getElementById('themeToggle').checked = true;
}

restoreTheme();
