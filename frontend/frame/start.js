// Start-up, after every part's listeners are attached: the stored language, then the dashboard.
initLang();
initDashboard();
