// The generator of the exported viewer (index.html). The viewer's markup, styles and scripts are
// kept as files of their own and embedded here as data by the page build.
//
// Layout of the viewer's script element:
//   1. the constants pages, images, anim, scorm and xapi, as JSON with every "<" escaped;
//   2. the viewer's logic: viewer.js (state, page drawing, navigation), transitions.js,
//      page-dots.js, video-links.js, focus-cycle.js, lightbox.js, quiz.js, then tracking.js (SCORM and
//      xAPI reporting);
//   3. the launch: fill in missing hotspot members, trackLaunch(), attach the handlers, render().
// The viewer calls the tracking at three points: trackLaunch() at load, trackShownPage() at the
// end of updateNav() and trackAnswer() after every answer.
{{text viewerTemplate viewer/viewer.html}}
{{text viewerStyles viewer/viewer.css}}
{{text viewerTransitionStyles viewer/transitions.css}}
{{text viewerScript viewer/viewer.js}}
{{text viewerTransitionsScript viewer/transitions.js}}
{{text viewerPageDotsScript viewer/page-dots.js}}
{{text viewerVideoLinksScript viewer/video-links.js}}
{{text viewerFocusCycleScript viewer/focus-cycle.js}}
{{text viewerLightboxScript viewer/lightbox.js}}
{{text viewerQuizScript viewer/quiz.js}}
{{text viewerTrackingScript viewer/tracking.js}}

var viewerLaunch = 'fillCourseDefaults();\ntrackLaunch();\nattachViewerHandlers();\nrender();';

function generateViewerHtml(title, subtitle, manifest, base64Map, animation, scormOpts, xapiOpts) {
  return viewerHtmlParts(title, subtitle, manifest, base64Map, animation, scormOpts, xapiOpts).join('');
}

// The document as a list of texts that, joined, make it. The slide images, nearly all of it, stand
// in the list as the data addresses they are, so that the export can encode the document part by
// part without a copy of the whole text ever being made.
function viewerHtmlParts(title, subtitle, manifest, base64Map, animation, scormOpts, xapiOpts) {
  var heading = escHtml(title || '') + (subtitle ? ' — ' + escHtml(subtitle) : '');
  var values = { title: escHtml(title || ''), heading: heading, styles: viewerStyleSheet() };
  var page = viewerTemplate.split('{{script}}');
  var beforeImages = fillViewerTemplate(page[0], values) + viewerConstant('pages', manifest.pages) + '\nvar images = ';
  var afterImages = ';\n' + [
    viewerConstant('anim', animation),
    viewerConstant('scorm', scormOpts || { enabled: false }),
    viewerConstant('xapi', xapiOpts || { enabled: false }),
    viewerLogic(),
  ].join('\n') + fillViewerTemplate(page[1], values);
  // Line ends are set in the texts around the images: the images hold no carriage return, and JSON
  // escapes any other.
  return [unixLineEnds(beforeImages)].concat(viewerImagesJson(base64Map), [unixLineEnds(afterImages).trimEnd()]);
}

// One pass over the template: nothing inserted is read again as a placeholder, and no "$" in an
// author's text is taken for a replacement pattern.
function fillViewerTemplate(template, values) {
  return template.replace(/\{\{(\w+)\}\}/g, function (_, name) { return values[name]; });
}

function unixLineEnds(text) {
  return text.replace(/\r\n?/g, '\n');
}

function viewerStyleSheet() {
  return [viewerStyles, viewerTransitionStylesForViewer()].map(function (part) { return part.trimEnd(); }).join('\n');
}

function viewerLogic() {
  return [viewerScript, viewerTransitionsScript, viewerPageDotsScript, viewerVideoLinksScript, viewerFocusCycleScript,
    viewerLightboxScript, viewerQuizScript, viewerTrackingScript, viewerLaunch].map(function (part) { return part.trimEnd(); }).join('\n');
}

// The images map as JSON, in parts. A data address of base64 text needs no escaping and goes in as
// it stands; a map holding anything else is written as JSON whole.
function viewerImagesJson(base64Map) {
  var images = Object.assign({}, base64Map);
  var keys = Object.keys(images);
  if (!keys.every(function (key) { return isBase64DataUrl(images[key]); })) return [scriptJson(images)];
  var parts = ['{'];
  keys.forEach(function (key, i) { parts.push((i ? '",' : '') + scriptJson(key) + ':"', images[key]); });
  parts.push(keys.length ? '"}' : '}');
  return parts;
}

// A data address of base64 text: nothing in it that JSON would escape, no "<", no carriage return.
function isBase64DataUrl(value) {
  if (typeof value !== 'string') return false;
  var comma = value.indexOf(',');
  return comma > 0 && /^data:[\w!#$&^.+\/=;-]*;base64$/.test(value.slice(0, comma)) &&
    !/[^A-Za-z0-9+\/=]/.test(value.slice(comma + 1));
}

function viewerConstant(name, value) {
  return 'var ' + name + ' = ' + scriptJson(value === undefined ? null : value) + ';';
}

// JSON that cannot close the script element or open a comment inside it.
function scriptJson(value) {
  return JSON.stringify(value).replace(/</g, '\\u003c');
}

// The shared transition styles carry the editor's keyframe names; the viewer's are v*.
function viewerTransitionStylesForViewer() {
  return viewerTransitionStyles.replace(/\banim(Fade|SlideL|SlideR|Flip|Zoom)\b/g, 'v$1');
}
