// The course being edited, shared by every part of the editor.
var slides = [];
var pages = [];
var hotspots = {};
var transcripts = {};
var videoFiles = {};
var currentStep = 1;
var visitedSteps = { 1: true };
var dragSrcIndex = null;
var activeHotspotSlide = null;
var editingHotspotIndex = null;
var slideIdCounter = 0;
var selectedAnimation = 'curl';
var currentProjectId = null;
var showingDashboard = true;
var pendingDeleteProjectId = null;
var currentLang = readSetting('lessora_lang', 'en');
