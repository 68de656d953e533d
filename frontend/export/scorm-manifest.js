// imsmanifest.xml: the course as one SCORM 1.2 SCO launched at index.html. The completion rule,
// the assessment and the pass mark are the viewer's business, so none of them appears here.
var SCORM_TITLE_LENGTH = 200;

function generateScormManifest(title) {
  var xmlTitle = escHtml(scormTitle(title));
  return [
    '<?xml version="1.0" encoding="UTF-8"?>',
    '<manifest xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"',
    '          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"',
    '          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"',
    '          identifier="lessora-' + Date.now() + '"',
    '          version="1.0">',
    '  <metadata>',
    '    <schema>ADL SCORM</schema>',
    '    <schemaversion>1.2</schemaversion>',
    '  </metadata>',
    '  <organizations default="org1">',
    '    <organization identifier="org1">',
    '      <title>' + xmlTitle + '</title>',
    '      <item identifier="item1" identifierref="res1" isvisible="true">',
    '        <title>' + xmlTitle + '</title>',
    '      </item>',
    '    </organization>',
    '  </organizations>',
    '  <resources>',
    '    <resource identifier="res1" type="webcontent" adlcp:scormtype="sco" href="index.html">',
    '      <file href="index.html"/>',
    '    </resource>',
    '  </resources>',
    '</manifest>',
  ].join('\n');
}

// LMS imports check the manifest against the schema: a title holds only characters that XML
// allows, and at most 200 of them (counted before escaping, as the parsed document counts them).
function scormTitle(title) {
  return Array.from(title).filter(isXmlChar).slice(0, SCORM_TITLE_LENGTH).join('');
}

function isXmlChar(ch) {
  var code = ch.codePointAt(0);
  return code === 0x9 || code === 0xA || code === 0xD || (code >= 0x20 && code <= 0xD7FF) ||
    (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
}
