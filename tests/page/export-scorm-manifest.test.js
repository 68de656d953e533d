'use strict';
// imsmanifest.xml: the document byte for byte, and its validity against the SCORM 1.2 schemas
// (IMS Content Packaging 1.1.2, the ADL extension, IMS metadata) for any title, checked by xmllint.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { root, launchBrowser, openEditor } = require('../harness');
const { seedCourse, exportThroughButton, entryText } = require('../export-package');

const schema = join(root, 'tests', 'schemas', 'scorm12-manifest.xsd');
const dir = mkdtempSync(join(tmpdir(), 'lessora-manifest-'));
let browser;
let editor;
before(async () => {
  browser = await launchBrowser();
  editor = await openEditor(browser);
});
after(async () => {
  await editor.context.close();
  await browser.close();
  rmSync(dir, { recursive: true, force: true });
});

// xmllint's verdict on a manifest text: its exit status and what it said.
function validate(text) {
  const file = join(dir, 'imsmanifest.xml');
  writeFileSync(file, text);
  const run = spawnSync('xmllint', ['--noout', '--schema', schema, file], { encoding: 'utf8' });
  return { status: run.status, said: run.stderr };
}

const manifestOf = (title) => editor.page.evaluate((t) => generateScormManifest(t), title);
const identifierOf = (text) => /identifier="lessora-(\d+)"/.exec(text)[1];

test('the 24 lines, the title escaped in both places, the identifier from the clock', async () => {
  const title = 'Fire & <Safety> "101" it\'s Ünïcode';
  const [start, text, end] = await editor.page.evaluate((t) => [Date.now(), generateScormManifest(t), Date.now()], title);
  const stamp = identifierOf(text);
  assert.ok(Number(stamp) >= start && Number(stamp) <= end, stamp);
  assert.equal(text, `<?xml version="1.0" encoding="UTF-8"?>
<manifest xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
          xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
          xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
          identifier="lessora-${stamp}"
          version="1.0">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="org1">
    <organization identifier="org1">
      <title>Fire &amp; &lt;Safety&gt; &quot;101&quot; it's Ünïcode</title>
      <item identifier="item1" identifierref="res1" isvisible="true">
        <title>Fire &amp; &lt;Safety&gt; &quot;101&quot; it's Ünïcode</title>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="res1" type="webcontent" adlcp:scormtype="sco" href="index.html">
      <file href="index.html"/>
    </resource>
  </resources>
</manifest>`);
  assert.deepEqual(validate(text).status, 0);
});

const astral = '\u{1D11E}';
const titleCases = [
  ['plain', 'Fire Safety 101', 'Fire Safety 101'],
  ['characters XML does not allow', 'A\u0001B\u0008C\u001FD\uFFFEE\uFFFFF\uD800G\uDC00H\tI', 'ABCDEFGH\tI'],
  ['exactly 200 characters', 'x'.repeat(200), 'x'.repeat(200)],
  ['250 characters, escaped ones among them', '&'.repeat(250), '&amp;'.repeat(200)],
  ['250 characters outside the Basic Multilingual Plane', astral.repeat(250), astral.repeat(200)],
];

for (const [name, title, written] of titleCases) {
  test(`a title of ${name} gives a manifest the schemas accept`, async () => {
    const text = await manifestOf(title);
    assert.equal(text.split(`<title>${written}</title>`).length, 3, 'both titles');
    const verdict = validate(text);
    assert.equal(verdict.status, 0, verdict.said);
  });
}

test('the check is real: "SCO" in upper case is refused', async () => {
  const text = (await manifestOf('Course')).replace('adlcp:scormtype="sco"', 'adlcp:scormtype="SCO"');
  const verdict = validate(text);
  assert.notEqual(verdict.status, 0);
  assert.match(verdict.said, /scormtype.*'SCO'/);
});

test('exported packages carry the manifest; the options change nothing in it but the identifier', async () => {
  const { page } = editor;
  const manifests = [];
  for (const options of [{ assessment: false, rule: 'lastpage', xapi: false }, { assessment: true, rule: 'open', xapi: true }]) {
    await seedCourse(page, { title: 'Same course' });
    await page.check('#scormToggle');
    await page.check(`input[name="scormCompletion"][value="${options.rule}"]`);
    await page.setChecked('#scormAssessment', options.assessment);
    await page.setChecked('#xapiToggle', options.xapi);
    const { zip } = await exportThroughButton(page);
    manifests.push(await entryText(zip, 'imsmanifest.xml'));
  }
  assert.equal(validate(manifests[0]).status, 0);
  const [first, second] = manifests.map((text) => text.replace(/lessora-\d+/, 'lessora-N'));
  assert.equal(first, second);
  assert.equal(first, (await manifestOf('Same course')).replace(/lessora-\d+/, 'lessora-N'));
  editor.expectNoErrors();
});
