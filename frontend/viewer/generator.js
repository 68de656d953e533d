// The generator of the exported viewer (index.html). The viewer's markup, styles and scripts are
// kept as files of their own and embedded here as data by the page build.
//
// Layout of the viewer's script element:
//   1. the constants pages, images, anim, scorm and xapi, as JSON with every "<" escaped;
//   2. the viewer's logic: viewer.js (state, page drawing, navigation), transitions.js,
//      lightbox.js, quiz.js, then tracking.js (SCORM and xAPI reporting);
//   3. the launch: fill in missing hotspot members, trackLaunch(), attach the handlers, render().
// The viewer calls the tracking at three points: trackLaunch() at load, trackShownPage() at the
// end of updateNav() and trackAnswer() after every answer.
{{text viewerTemplate viewer/viewer.html}}
{{text viewerStyles viewer/viewer.css}}
{{text viewerTransitionStyles viewer/transitions.css}}
{{text viewerScript viewer/viewer.js}}
{{text viewerTransitionsScript viewer/transitions.js}}
{{text viewerLightboxScript viewer/lightbox.js}}
{{text viewerQuizScript viewer/quiz.js}}
{{text viewerTrackingScript viewer/tracking.js}}

var viewerLaunch = 'fillCourseDefaults();\ntrackLaunch();\nattachViewerHandlers();\nrender();';

function generateViewerHtml(title, subtitle, manifest, base64Map, animation, scormOpts, xapiOpts) {
  var constants = [
    viewerConstant('pages', manifest.pages),
    viewerConstant('images', Object.assign({}, base64Map)),
    viewerConstant('anim', animation),
    viewerConstant('scorm', scormOpts || { enabled: false }),
    viewerConstant('xapi', xapiOpts || { enabled: false }),
  ].join('\n');
  var script = [constants, viewerScript, viewerTransitionsScript, viewerLightboxScript, viewerQuizScript,
    viewerTrackingScript, viewerLaunch].map(function (part) { return part.trimEnd(); }).join('\n');
  var styles = [viewerStyles, viewerTransitionStylesForViewer()].map(function (part) { return part.trimEnd(); }).join('\n');
  var heading = escHtml(title || '') + (subtitle ? ' — ' + escHtml(subtitle) : '');
  var values = { title: escHtml(title || ''), heading: heading, styles: styles, script: script };
  // One pass over the template: nothing inserted is read again as a placeholder, and no "$" in an
  // author's text is taken for a replacement pattern.
  var html = viewerTemplate.replace(/\{\{(\w+)\}\}/g, function (_, name) { return values[name]; });
  return html.replace(/\r\n?/g, '\n').trimEnd();
}

// JSON that cannot close the script element or open a comment inside it.
function viewerConstant(name, value) {
  var json = JSON.stringify(value === undefined ? null : value).replace(/</g, '\\u003c');
  return 'var ' + name + ' = ' + json + ';';
}

// The shared transition styles carry the editor's keyframe names; the viewer's are v*.
function viewerTransitionStylesForViewer() {
  return viewerTransitionStyles.replace(/\banim(Fade|SlideL|SlideR|Flip|Zoom)\b/g, 'v$1');
}
