// The export button: the course package, a ZIP built in memory from the course as it was at the
// click, handed to the browser as a download.

async function exportZip() {
  var course = snapshotCourse();
  if (course.title === '' || course.slides.length === 0) return;
  var button = document.getElementById('exportBtn');
  button.disabled = true;
  button.textContent = 'Generating...';
  try {
    var built = await buildCoursePackage(course, readScormOptions(), readXapiOptions());
    downloadFile(built.archive, downloadName(course.title));
    showExportChecklist(built.packed, built.missing);
  } catch (error) {
    alert('The course could not be exported: ' + (error.forAuthor ? error.message : 'the package could not be built.') +
      ' Nothing was downloaded.');
  } finally {
    button.textContent = t('exportZip');
    updateStepStates();
  }
}

// The entries in their order: the texts first, then the slides folder, then the videos folder.
async function buildCoursePackage(course, scorm, xapi) {
  if (typeof JSZip !== 'function') {
    throw exportFailure('its ZIP library did not load, which needs an internet connection when the program starts.');
  }
  var manifest = courseManifest(course);
  var names = coursePackageNames(course);
  var transcript = courseTranscript(course);
  var zip = new JSZip();
  zip.file('index.html', utf8Bytes(viewerHtmlParts(course.title, course.subtitle, manifest, courseImages(course),
    course.animation, scorm, xapi)));
  zip.file('manifest.json', utf8Bytes([JSON.stringify(manifest, null, 2)]));
  if (transcript !== null) zip.file('transcript.txt', utf8Bytes([transcript]));
  if (scorm.enabled) zip.file('imsmanifest.xml', utf8Bytes([generateScormManifest(course.title)]));
  addSlideFiles(zip.folder('slides'), course.slides, names.slides);
  var videosFolder = zip.folder('videos');
  await addVideoFiles(videosFolder, course.videos, names.videos);
  var packed = packedVideoNames(course.videos, names.videos);
  var missing = missingVideoNames(course, names.videos);
  videosFolder.file('README.txt', utf8Bytes([videosReadme(packed, missing)]));
  return { archive: await generateArchive(zip), packed: packed, missing: missing };
}

// The UTF-8 bytes of the text that `parts` make, encoded part by part into one array: index.html is
// never joined into one long text. JSZip is not given texts: its own encoding is slow, and it cuts a
// text into pieces, which splits a character outside the Basic Multilingual Plane that falls on a cut.
function utf8Bytes(parts) {
  var encoder = new TextEncoder();
  var sizes = parts.map(function (part) { return /^[\x00-\x7f]*$/.test(part) ? part.length : encoder.encode(part).length; });
  var bytes = new Uint8Array(sizes.reduce(function (sum, size) { return sum + size; }, 0));
  var at = 0;
  parts.forEach(function (part, i) {
    encoder.encodeInto(part, bytes.subarray(at));
    at += sizes[i];
  });
  return bytes;
}

// A second slide of the same name replaces the first one's bytes and keeps its place.
function addSlideFiles(folder, slideList, names) {
  slideList.forEach(function (slide, i) {
    folder.file(names.get(slide.name), dataUrlBytes(slide.dataUrl,
      'slide ' + (i + 1) + ' ("' + slide.name + '") could not be read.'));
  });
}

// Slides hold base64 data addresses, as files are read and canvases drawn. Decoded here rather than
// fetched: a fetch of a data address costs the browser several times the work.
function dataUrlBytes(dataUrl, failure) {
  var comma = dataUrl.indexOf(',');
  try {
    if (!/;base64$/.test(dataUrl.slice(0, comma))) throw new Error('not base64');
    return base64Bytes(dataUrl.slice(comma + 1));
  } catch (error) {
    throw exportFailure(failure);
  }
}

// The browser's own decoder where it has one; atob, which takes the same texts, elsewhere.
function base64Bytes(text) {
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
  var binary = atob(text);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

async function addVideoFiles(folder, videos, names) {
  for (var i = 0; i < videos.length; i++) {
    folder.file(names.get(videos[i].name), await fileBytes(videos[i].file,
      'the video file "' + videos[i].name + '" could not be read; choose it again in its hotspot.'));
  }
}

// A picked file can be gone from the disk since it was chosen.
async function fileBytes(file, failure) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    throw exportFailure(failure);
  }
}

// Stored, not compressed: images and videos are compressed already.
async function generateArchive(zip) {
  try {
    return await zip.generateAsync({ type: 'blob', compression: 'STORE' });
  } catch (error) {
    throw exportFailure('the ZIP archive could not be created.');
  }
}

// Every UTF-16 unit that is not an ASCII letter or digit becomes "_".
function downloadName(title) {
  return title.replace(/[^A-Za-z0-9]/g, '_') + '.zip';
}

// The link is never put into the document, so nothing else on the page reacts to it.
function downloadFile(blob, name) {
  var url = URL.createObjectURL(blob);
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  URL.revokeObjectURL(url);
}

// A failure whose text tells the author what went wrong.
function exportFailure(text) {
  var error = new Error(text);
  error.forAuthor = true;
  return error;
}
