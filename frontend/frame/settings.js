// The author's settings (theme, language) in local storage. Storage may be blocked (privacy
// settings, sandboxed frames) or full: a read then gives the fallback and a failed write is
// dropped, so the page always starts and the visible change still happens.
function readSetting(key, fallback) {
  try {
    var value = window.localStorage.getItem(key);
    return value === null ? fallback : value;
  } catch (e) {
    return fallback;
  }
}

function storeSetting(key, value) {
  try {
    window.localStorage.setItem(key, value);
  } catch (e) {
    // Not kept for the next run; this run goes on with the new value.
  }
}
