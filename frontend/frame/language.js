// The interface language: lookup, the language menu and the rewriting of the markup's texts.

// The current language's text, else the English one, else the key itself (empty counts as missing).
function t(key) {
  if (typeof translations !== 'object' || !translations) return key;
  var table = translations[currentLang] || translations.en || {};
  if (table[key]) return table[key];
  if (translations.en && translations.en[key]) return translations.en[key];
  return key;
}

// "pt-BR" shows "PT", "zh-CN" shows "ZH".
function showLangCode(code) {
  document.getElementById('langCode').textContent = code.split('-')[0].toUpperCase();
}

function toggleLangMenu() {
  document.getElementById('langDropdown').classList.toggle('open');
}

function closeLangMenuOnOutsideClick(event) {
  if (event.target.closest && event.target.closest('.lang-select')) return;
  document.getElementById('langDropdown').classList.remove('open');
}

function setLanguage(code) {
  currentLang = code;
  storeSetting('lessora_lang', code);
  showLangCode(code);
  document.getElementById('langDropdown').classList.remove('open');
  applyTranslations();
}

// A keyed element's whole content is replaced by the text, so keys sit only on elements
// that hold nothing but their text.
function applyTranslations() {
  var table = translations[currentLang] || {};
  document.querySelectorAll('[data-i18n]').forEach(function (el) {
    var key = el.getAttribute('data-i18n');
    var text = table[key] || translations.en[key];
    if (text) el.textContent = text;
  });
  document.querySelectorAll('[data-i18n-placeholder]').forEach(function (el) {
    el.placeholder = t(el.getAttribute('data-i18n-placeholder'));
  });
  if (showingDashboard) renderDashboard();
}

function initLang() {
  currentLang = readSetting('lessora_lang', 'en');
  showLangCode(currentLang);
  if (currentLang !== 'en') applyTranslations();
}

document.addEventListener('click', closeLangMenuOnOutsideClick);
