// Step 1 import: every picked or dropped file becomes slides on its own, without waiting for the others.

var PDF_ERROR_TEXT = 'Error: Could not process this PDF. It may be corrupted or password-protected.';
var PDF_RENDER_SCALE = 2;
var PDF_DONE_HIDE_MS = 3000;
var PDF_ERROR_HIDE_MS = 5000;
// The imports under way, each with the course it began in: overlapping PDF imports share the one
// progress box, hidden only once none of the open course's runs.
var runningImports = [];
var pdfProgressHideTimer = null;

function handleFiles(files) {
  var imageImports = [];
  for (var i = 0; i < files.length; i++) {
    var file = files[i];
    if (file.type === 'application/pdf') {
      handlePdf(file);
    } else if (file.type.indexOf('image/jpeg') !== -1 || file.type.indexOf('image/png') !== -1) {
      imageImports.push(importImage(file));
    }
  }
  if (imageImports.length) reportUnopenedImages(openCourse, imageImports);
}

function beginImport(file, isPdf) {
  var running = { course: openCourse, fileName: file.name, isPdf: isPdf };
  runningImports.push(running);
  return running;
}

function endImport(running, completed) {
  runningImports.splice(runningImports.indexOf(running), 1);
  importEnded(running.course, running.fileName, completed);
}

function importsRunning(course) {
  return runningImports.some(function (running) { return running.course === course; });
}

// Settles with the file's name when the browser cannot open the file as an image (a text file or a
// PDF under an image's name, an empty file), else with null. A file that cannot be read adds nothing.
async function importImage(file) {
  var running = beginImport(file, false);
  try {
    return await addImageSlide(running.course, file);
  } finally {
    endImport(running, true);
  }
}

async function addImageSlide(course, file) {
  var dataUrl;
  try {
    dataUrl = await readDataUrl(file);
  } catch {
    return null;
  }
  var image = await decodedImage(dataUrl);
  if (!image) return file.name;
  var slide = addSlide(course, file.name, file, dataUrl, '');
  if (slide) {
    keepSlideGridImage(slide, image);
    slidesChanged();
  }
  return null;
}

function readDataUrl(file) {
  return new Promise(function (resolve, reject) {
    var reader = new FileReader();
    reader.onload = function () { resolve(reader.result); };
    reader.onerror = function () { reject(reader.error); };
    reader.readAsDataURL(file);
  });
}

// The image element once its picture is decoded, or null when the browser cannot decode it.
function decodedImage(dataUrl) {
  var image = new Image();
  image.src = dataUrl;
  return image.decode().then(function () { return image; }, function () { return null; });
}

// One alert for all the images of a choice or drop that could not be opened, once each has settled;
// none once the author has left the project they were chosen for.
async function reportUnopenedImages(course, imageImports) {
  var names = (await Promise.all(imageImports)).filter(function (name) { return name !== null; });
  if (names.length === 0 || !isOpenCourse(course)) return;
  alert(names.map(function (name) {
    return '"' + name + '" could not be opened as an image and was not added.';
  }).join('\n'));
}

// After slides were added: imports that finish in the same frame share one redraw of the grid;
// everything else reads the slides and the course pages at once.
function slidesChanged() {
  redrawSlideGridNextFrame();
  computePages();
  updateStepStates();
}

// Stops at its next page once the author has left the project it began in.
async function handlePdf(file) {
  var running = beginImport(file, true);
  var course = running.course;
  var completed = false;
  showPdfProgress(t('loadingPdf'), 0);
  var loadingTask = null;
  try {
    var bytes = new Uint8Array(await file.arrayBuffer());
    // Left to itself PDF.js compiles glyph outlines into script, and a crafted font can write its own
    // script into them (CVE-2024-4367); drawn from data instead, they are only a little slower.
    loadingTask = pdfjsLib.getDocument({ data: bytes, isEvalSupported: false });
    var pdf = await loadingTask.promise;
    var total = await pdfPageCount(pdf);
    if (total === 0) throw new Error('PDF without pages');
    var baseName = pdfBaseName(file.name);
    var withText = 0;
    for (var i = 1; i <= total; i++) {
      if (!isOpenCourse(course)) return;
      showPdfProgress(t('convertingPage') + ' ' + i + ' ' + t('of') + ' ' + total + '...', i / total);
      var converted = await convertPdfPage(await pdf.getPage(i));
      if (!addSlide(course, pdfPageName(baseName, i), null, converted.dataUrl, converted.text)) return;
      if (converted.text) withText++;
    }
    showPdfProgress(t('donePages') + ' — ' + total + ' ' + t('pagesAdded') + ', ' + withText + ' ' + t('withExtractedText'), 1);
    hidePdfProgressLater(PDF_DONE_HIDE_MS);
    completed = true;
  } catch {
    // Whatever failed (reading, opening, a locked or damaged file, a page), the author gets one line.
    if (isOpenCourse(course)) {
      showPdfProgress(PDF_ERROR_TEXT, 0);
      hidePdfProgressLater(PDF_ERROR_HIDE_MS);
    }
  } finally {
    if (loadingTask) loadingTask.destroy();
    if (isOpenCourse(course)) slidesChanged();
    endImport(running, completed);
  }
}

// A page tree without a page reads to PDF.js as one page, made up of the tree itself: it has no
// place in the file and nothing on it.
async function pdfPageCount(pdf) {
  if (pdf.numPages !== 1) return pdf.numPages;
  var first = await pdf.getPage(1);
  if (first.ref !== null) return 1;
  return (await first.getOperatorList()).fnArray.length > 0 ? 1 : 0;
}

// One canvas at a time: it is shrunk to nothing before the next page is drawn.
async function convertPdfPage(page) {
  var viewport = page.getViewport({ scale: PDF_RENDER_SCALE });
  var canvas = document.createElement('canvas');
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  try {
    await page.render({ canvasContext: canvas.getContext('2d'), viewport: viewport }).promise;
    var text = pdfPageText(await page.getTextContent());
    var dataUrl = canvas.toDataURL('image/png');
    // A canvas beyond the browser's size limit draws nothing and encodes to "data:,".
    if (!isPngDataUrl(dataUrl)) throw new Error('PDF page too large to draw');
    return { text: text, dataUrl: dataUrl };
  } finally {
    canvas.width = 0;
    canvas.height = 0;
    page.cleanup();
  }
}

function isPngDataUrl(dataUrl) {
  var prefix = 'data:image/png;base64,';
  return dataUrl.indexOf(prefix) === 0 && dataUrl.length > prefix.length;
}

function pdfPageText(textContent) {
  return textContent.items.map(function (item) { return item.str; }).join(' ').replace(/\s+/g, ' ').trim();
}

function pdfBaseName(fileName) {
  return fileName.replace(/\.pdf$/i, '');
}

function pdfPageName(baseName, pageNumber) {
  return baseName + '_page_' + String(pageNumber).padStart(3, '0') + '.png';
}

function showPdfProgress(text, fraction) {
  clearTimeout(pdfProgressHideTimer);
  document.getElementById('pdfProgress').classList.add('visible');
  document.getElementById('pdfProgressBar').style.width = (fraction * 100) + '%';
  document.getElementById('pdfProgressText').textContent = text;
}

function hidePdfProgressLater(delayMs) {
  clearTimeout(pdfProgressHideTimer);
  pdfProgressHideTimer = setTimeout(function () {
    var converting = runningImports.some(function (running) { return running.isPdf && isOpenCourse(running.course); });
    if (!converting) hidePdfProgress();
  }, delayMs);
}

function hidePdfProgress() {
  clearTimeout(pdfProgressHideTimer);
  document.getElementById('pdfProgress').classList.remove('visible');
}
