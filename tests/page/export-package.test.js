'use strict';
// The course package that the export button downloads: its entries and their ZIP records, the
// texts it carries, the slide and video files, the download name and the options inside index.html.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, readdirSync, rmSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { launchBrowser, openEditor } = require('../harness');
const { hotspot, installPlainViewerHtml, viewerConstants, serveFolder, openCourse } = require('../course');
const { makePdf } = require('../pdf-fixtures');
const { pickFiles, waitForSlides, waitForPdfEnd } = require('../slide-files');
const { seedCourse, exportThroughButton, entryBytes, entryText } = require('../export-package');

let browser;
let editor;
before(async () => {
  browser = await launchBrowser();
  editor = await openEditor(browser);
});
after(async () => {
  await editor.context.close();
  await browser.close();
});

const image = (format, colour) => execFileSync('convert', ['-size', '48x36', `xc:${colour}`, `${format}:-`]);

// Unpacks the package with unzip as an author would, lets `prepare` look at or add to the folder,
// then serves the folder and plays it as a learner.
async function playUnpacked(bytes, prepare, play) {
  const dir = mkdtempSync(join(tmpdir(), 'lessora-unzip-'));
  let server;
  let viewer;
  try {
    writeFileSync(join(dir, 'course.zip'), bytes);
    execFileSync('unzip', ['-q', 'course.zip', '-d', 'course'], { cwd: dir });
    prepare(dir);
    server = await serveFolder(join(dir, 'course'));
    viewer = await openCourse(browser, `${server.url}index.html`);
    await play(viewer, server);
    viewer.expectNoErrors();
  } finally {
    if (viewer) await viewer.context.close();
    if (server) await server.close();
    rmSync(dir, { recursive: true, force: true });
  }
}

test('an imported course: every entry in order, stored, its sizes, UTF-8 names flagged, slides as imported', async () => {
  const { page } = await openEditor(browser);
  try {
    const cover = image('png', '#3366cc');
    const overview = image('jpg', '#cc6633');
    await pickFiles(page, [{ name: 'cover.png', mimeType: 'image/png', buffer: cover }]);
    await waitForSlides(page, 1);
    await pickFiles(page, [{ name: 'Übersicht.jpg', mimeType: 'image/jpeg', buffer: overview }]);
    await waitForSlides(page, 2);
    const pdf = await makePdf([{}, { lines: ['Exit routes', 'are marked in green'] }]);
    await pickFiles(page, [{ name: 'guide.pdf', mimeType: 'application/pdf', buffer: pdf }]);
    await waitForPdfEnd(page);
    await waitForSlides(page, 4);
    await page.fill('#bookTitle', '  Fire Safety 101 ');
    await page.evaluate(() => {
      Object.defineProperty(videoFiles, 'intro.mp4', { value: new File(['not really a video'], 'intro.mp4'), enumerable: true });
      switchStep(5);
    });
    await page.check('#scormToggle');
    const state = await page.evaluate(() => ({ slides: slides.map((s) => ({ name: s.name, dataUrl: s.dataUrl })), text: transcripts[slides[3].id] }));
    assert.ok(state.text.includes('Exit routes'), state.text);

    const { name, entries, zip } = await exportThroughButton(page);
    assert.equal(name, 'Fire_Safety_101.zip');
    assert.deepEqual(entries.map((e) => e.name), [
      'index.html', 'manifest.json', 'transcript.txt', 'imsmanifest.xml',
      'slides/', 'slides/cover.png', 'slides/Übersicht.jpg', 'slides/guide_page_001.png', 'slides/guide_page_002.png',
      'videos/', 'videos/intro.mp4', 'videos/README.txt',
    ]);
    for (const entry of entries) {
      const size = entry.name.endsWith('/') ? 0 : (await entryBytes(zip, entry.name)).length;
      assert.deepEqual([entry.method, entry.localMethod, entry.compressedSize, entry.size, entry.localName],
        [0, 0, size, size, entry.name], entry.name);
      assert.equal(entry.utf8, /[^\x00-\x7f]/.test(entry.name), entry.name);
    }
    const slideBytes = await Promise.all(state.slides.map((s) => entryBytes(zip, `slides/${s.name}`)));
    assert.ok(slideBytes[0].equals(cover), 'the PNG as picked');
    assert.ok(slideBytes[1].equals(overview), 'the JPEG as picked');
    for (const n of [2, 3]) assert.ok(slideBytes[n].equals(Buffer.from(state.slides[n].dataUrl.split(',')[1], 'base64')), 'the drawn PDF page');
    assert.equal(await entryText(zip, 'videos/intro.mp4'), 'not really a video');
    // Numbered by the slide's place in the course, though the three before it have no text.
    assert.equal(await entryText(zip, 'transcript.txt'),
      `Fire Safety 101\n===============\n\n--- Slide 4: guide_page_002.png ---\n${state.text}\n\n`);
    const html = await entryText(zip, 'index.html');
    assert.ok(html.startsWith('<!DOCTYPE html>') && html.endsWith('</html>'));
    const data = viewerConstants(html);
    assert.deepEqual(data.images.value, Object.fromEntries(state.slides.map((s, n) => [n, s.dataUrl])));
    assert.deepEqual(data.pages.value.map((p) => [p.type, p.slides[0].filename]),
      [['cover', 'cover.png'], ['single', 'Übersicht.jpg'], ['single', 'guide_page_001.png'], ['back', 'guide_page_002.png']]);
  } finally {
    await page.context().close();
  }
});

test('manifest.json: the course indented by two spaces, its texts as themselves, no final line end', async () => {
  const { page } = editor;
  await seedCourse(page, {
    title: '  Équipe "Rouge"  ', subtitle: ' Module <1> ', animation: 'fade',
    slides: [
      { name: 'intro.png', transcript: 'Hello — world', hotspots: [{ x: 12.5, y: 40, label: 'Note', type: 'text', textContent: 'One\nTwo' }] },
      {
        name: 'end.png',
        hotspots: [
          { x: 50, y: 7.25, type: 'quiz', videoType: 'mp4', videoSrc: 'clip.mp4', question: 'Ready?', answerType: 'single', options: [{ text: 'Yes', correct: true }, { text: 'No', correct: false }] },
          { label: 'old' },
        ],
      },
      { name: 'empty.png' },
    ],
  });
  const { zip } = await exportThroughButton(page);
  assert.equal(await entryText(zip, 'manifest.json'), `{
  "title": "Équipe \\"Rouge\\"",
  "subtitle": "Module <1>",
  "animation": "fade",
  "pages": [
    {
      "type": "cover",
      "slides": [
        {
          "index": 0,
          "filename": "intro.png",
          "hotspots": [
            {
              "x": 12.5,
              "y": 40,
              "label": "Note",
              "type": "text",
              "textContent": "One\\nTwo"
            }
          ],
          "transcript": "Hello — world"
        }
      ]
    },
    {
      "type": "single",
      "slides": [
        {
          "index": 1,
          "filename": "end.png",
          "hotspots": [
            {
              "x": 50,
              "y": 7.25,
              "type": "quiz",
              "videoType": "mp4",
              "videoSrc": "clip.mp4",
              "question": "Ready?",
              "answerType": "single",
              "options": [
                {
                  "text": "Yes",
                  "correct": true
                },
                {
                  "text": "No",
                  "correct": false
                }
              ]
            },
            {
              "label": "old",
              "type": "video"
            }
          ],
          "transcript": ""
        }
      ]
    },
    {
      "type": "back",
      "slides": [
        {
          "index": 2,
          "filename": "empty.png",
          "hotspots": [],
          "transcript": ""
        }
      ]
    }
  ]
}`);
  editor.expectNoErrors();
});

const transcriptCases = [
  {
    title: 'Safety', subtitle: '', transcripts: ['', '', 'Third slide\n  kept as stored '],
    text: 'Safety\n======\n\n--- Slide 3: slide3.png ---\nThird slide\n  kept as stored \n\n',
  },
  {
    title: 'Abcdef', subtitle: 'Ghijkl', transcripts: ['One', 'Two'],
    text: 'Abcdef — Ghijkl\n===============\n\n--- Slide 1: slide1.png ---\nOne\n\n--- Slide 2: slide2.png ---\nTwo\n\n',
  },
  // The clef lies outside the Basic Multilingual Plane: two UTF-16 units, two "=".
  { title: '𝄞 Music', subtitle: '', transcripts: ['', 'x'], text: '𝄞 Music\n========\n\n--- Slide 2: slide2.png ---\nx\n\n' },
  { title: 'Pictures only', subtitle: 'none', transcripts: ['', ''], text: null },
];

for (const { title, subtitle, transcripts, text } of transcriptCases) {
  test(`transcript.txt of "${title}" with ${JSON.stringify(transcripts)}`, async () => {
    const { page } = editor;
    await seedCourse(page, { title, subtitle, slides: transcripts.map((transcript) => ({ transcript })) });
    const { zip, entries } = await exportThroughButton(page);
    if (text === null) assert.equal(entries.some((e) => e.name === 'transcript.txt'), false);
    else assert.equal(await entryText(zip, 'transcript.txt'), text);
    editor.expectNoErrors();
  });
}

const downloadNames = [
  ['Fire Safety 101', 'Fire_Safety_101.zip'],
  ['Ünité 3', '_nit__3.zip'],
  ['   Trimmed\t', 'Trimmed.zip'],
  ['𝄞 clef', '___clef.zip'],
  ['../up\\and-away', '___up_and_away.zip'],
];

test('the download name: every UTF-16 unit other than an ASCII letter or digit becomes "_"', async () => {
  const { page } = editor;
  for (const [title, expected] of downloadNames) {
    await seedCourse(page, { title });
    assert.equal((await exportThroughButton(page)).name, expected, title);
  }
  editor.expectNoErrors();
});

const slideA = 'data:image/png;base64,' + image('png', '#ff0000').toString('base64');
const slideB = 'data:image/png;base64,' + image('png', '#0000ff').toString('base64');

test('two slides of one name: one entry in the first place, holding the later slide; manifest.json lists both', async () => {
  const { page } = editor;
  await seedCourse(page, { slides: [{ name: 'dup.png', dataUrl: slideA }, { name: 'other.png' }, { name: 'dup.png', dataUrl: slideB }] });
  const { zip, entries } = await exportThroughButton(page);
  assert.deepEqual(entries.map((e) => e.name).filter((n) => n.startsWith('slides/')), ['slides/', 'slides/dup.png', 'slides/other.png']);
  assert.ok((await entryBytes(zip, 'slides/dup.png')).equals(Buffer.from(slideB.split(',')[1], 'base64')));
  const manifest = JSON.parse(await entryText(zip, 'manifest.json'));
  assert.deepEqual(manifest.pages.map((p) => p.slides[0].filename), ['dup.png', 'other.png', 'dup.png']);
  editor.expectNoErrors();
});

const mp4 = (videoSrc, more = {}) => ({ x: 10, y: 10, type: 'video', videoType: 'mp4', videoSrc, ...more });
const packed = 'Video files are included in this folder.\n';
const nothingMissing = 'Video files included in this folder are ready to use.\n';
const missingReadme = (...names) => `${nothingMissing}\nThe following videos were referenced but no file was selected:\n` +
  `${names.map((n) => `  - ${n}\n`).join('')}Add these files to this folder before uploading to your LMS.\n`;
const videoCases = [
  { name: 'no MP4 anywhere', slides: [{ hotspots: [{ type: 'video', videoType: 'youtube', videoSrc: 'https://youtu.be/x' }] }], videos: {},
    readme: nothingMissing, checklist: ['Ready to upload!', 'No local videos referenced. Upload the ZIP to your LMS.'] },
  { name: 'a chosen file', slides: [{ hotspots: [mp4('intro.mp4')] }], videos: { 'intro.mp4': 'v' },
    readme: packed, checklist: ['Ready to upload!', '1 video(s) are included in the ZIP. Upload directly to your LMS.'] },
  { name: 'files that no hotspot names (one whose hotspot was deleted), an MP4 hotspot without a file name', slides: [{ hotspots: [mp4('')] }], videos: { 'gone.mp4': 'v', 'kept.mp4': 'w' },
    readme: packed, checklist: ['Ready to upload!', '2 video(s) are included in the ZIP. Upload directly to your LMS.'] },
  { name: 'one name never chosen, referenced twice, beside a packed file',
    slides: [{ hotspots: [mp4('lost.mp4'), mp4('intro.mp4')] }, { hotspots: [mp4('lost.mp4', { type: 'quiz' })] }], videos: { 'intro.mp4': 'v' },
    readme: missingReadme('lost.mp4', 'lost.mp4'),
    checklist: ['Before uploading to your LMS:', 'Unzip the package', 'Add the missing MP4 files to the videos/ folder:lost.mp4, lost.mp4', 'Re-zip and upload to your LMS'] },
];

// The checklist's heading, then its paragraph or each list item.
const checklistTexts = (page) => page.evaluate(() => {
  const box = document.getElementById('exportChecklist');
  return [box.querySelector('h3').textContent, ...[...box.querySelectorAll('p, li')].map((el) => el.textContent)];
});

for (const { name, slides, videos, readme, checklist } of videoCases) {
  test(`videos folder and checklist: ${name}`, async () => {
    const { page } = editor;
    await seedCourse(page, { slides, videos });
    const { zip, entries } = await exportThroughButton(page);
    assert.deepEqual(entries.map((e) => e.name).filter((n) => n.startsWith('videos/')),
      ['videos/', ...Object.keys(videos).map((v) => `videos/${v}`), 'videos/README.txt']);
    assert.equal(await entryText(zip, 'videos/README.txt'), readme);
    assert.deepEqual(await checklistTexts(page), checklist);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('exportChecklist')).display), 'block');
    editor.expectNoErrors();
  });
}

test('in German the checklist is German but for its missing-video form; README.txt and transcript.txt stay English', async () => {
  const { page } = editor;
  await page.evaluate(() => setLanguage('de'));
  try {
    await seedCourse(page, { slides: [{ transcript: 'Text', hotspots: [mp4('a.mp4')] }], videos: { 'a.mp4': 'v' } });
    const de = await page.evaluate(() => [translations.de.readyUpload, translations.de.allVideosIncluded]);
    const { zip } = await exportThroughButton(page);
    assert.deepEqual(await checklistTexts(page), [de[0], `1 ${de[1]}`]);
    assert.equal(await entryText(zip, 'videos/README.txt'), packed);
    assert.ok((await entryText(zip, 'transcript.txt')).includes('--- Slide 1: slide1.png ---'));
    await seedCourse(page, { slides: [{ hotspots: [mp4('b.mp4')] }] });
    await exportThroughButton(page);
    assert.equal((await checklistTexts(page))[0], 'Before uploading to your LMS:');
    await page.evaluate(() => setLanguage('en'));
    assert.equal((await checklistTexts(page))[0], 'Before uploading to your LMS:', 'a later change of language leaves it');
  } finally {
    await page.evaluate(() => setLanguage('en'));
  }
  editor.expectNoErrors();
});

// Each row sets every control of the step the way the author does, then exports.
const optionCases = [
  { scorm: { on: false, completion: 'open', assessment: true, pass: '55' }, xapi: { on: false },
    scormOptions: { enabled: false, completion: 'open', assessment: false, passPercent: 80 }, xapiOptions: { enabled: false } },
  { scorm: { on: true, completion: 'allpages', assessment: true, pass: '' }, xapi: { on: true, endpoint: '', auth: '' },
    scormOptions: { enabled: true, completion: 'allpages', assessment: true, passPercent: 80 }, xapiOptions: { enabled: true, endpoint: '', auth: '' } },
  { scorm: { on: true, completion: 'lastpage', assessment: false, pass: '0' }, xapi: { on: true, endpoint: '  https://lrs.test/xapi ', auth: ' Basic YWJjOmRlZg== ' },
    scormOptions: { enabled: true, completion: 'lastpage', assessment: false, passPercent: 80 },
    xapiOptions: { enabled: true, endpoint: 'https://lrs.test/xapi', auth: 'Basic YWJjOmRlZg==' } },
  { scorm: { on: true, completion: 'open', assessment: true, pass: '85.9' }, xapi: { on: false, endpoint: 'https://lrs.test/xapi', auth: 'k' },
    scormOptions: { enabled: true, completion: 'open', assessment: true, passPercent: 85 }, xapiOptions: { enabled: false } },
  { scorm: { on: true, completion: 'open', assessment: true, pass: '150' }, xapi: { on: false },
    scormOptions: { enabled: true, completion: 'open', assessment: true, passPercent: 150 }, xapiOptions: { enabled: false } },
  { scorm: { on: true, completion: 'open', assessment: true, pass: '-5' }, xapi: { on: false },
    scormOptions: { enabled: true, completion: 'open', assessment: true, passPercent: -5 }, xapiOptions: { enabled: false } },
];

async function setOptions(page, { scorm, xapi }) {
  await page.check('#scormToggle');
  await page.check(`input[name="scormCompletion"][value="${scorm.completion}"]`);
  await page.check('#scormAssessment');
  await page.fill('#scormPassPercent', scorm.pass);
  await page.setChecked('#scormAssessment', scorm.assessment);
  await page.setChecked('#scormToggle', scorm.on);
  await page.check('#xapiToggle');
  await page.fill('#xapiEndpoint', xapi.endpoint ?? '');
  await page.fill('#xapiAuth', xapi.auth ?? '');
  await page.setChecked('#xapiToggle', xapi.on);
}

for (const options of optionCases) {
  test(`options in index.html: SCORM ${JSON.stringify(options.scorm)}, xAPI ${JSON.stringify(options.xapi)}`, async () => {
    const { page } = editor;
    await seedCourse(page);
    await setOptions(page, options);
    const { zip, entries } = await exportThroughButton(page);
    const data = viewerConstants(await entryText(zip, 'index.html'));
    assert.deepEqual(data.scorm.value, options.scormOptions);
    assert.deepEqual(Object.keys(data.scorm.value), ['enabled', 'completion', 'assessment', 'passPercent']);
    assert.deepEqual(data.xapi.value, options.xapiOptions);
    assert.equal(entries.some((e) => e.name === 'imsmanifest.xml'), options.scorm.on);
    editor.expectNoErrors();
  });
}

test('names with "/", "\\" or leading dots stay in their folder: in the ZIP, in manifest.json, in the viewer\'s video address', async () => {
  const { page } = editor;
  await seedCourse(page, {
    slides: [
      { name: '../../escape.png', hotspots: [mp4('../clip.mp4', { x: 30 }), mp4('.secret.mp4', { x: 70 })] },
      { name: '..\\win.png' }, { name: '.hidden.png' }, { name: 'a/b.png' },
    ],
    videos: { '../clip.mp4': 'video bytes' },
  });
  await page.setChecked('#scormToggle', false);
  const { bytes, entries, zip } = await exportThroughButton(page);
  const slideNames = ['___.._escape.png', '___win.png', '_hidden.png', 'a_b.png'];
  assert.deepEqual(entries.map((e) => e.name).slice(2), [
    'slides/', ...slideNames.map((n) => `slides/${n}`), 'videos/', 'videos/___clip.mp4', 'videos/README.txt',
  ]);
  const manifest = JSON.parse(await entryText(zip, 'manifest.json'));
  assert.deepEqual(manifest.pages.map((p) => p.slides[0].filename), slideNames);
  assert.deepEqual(manifest.pages[0].slides[0].hotspots.map((h) => h.videoSrc), ['___clip.mp4', '_secret.mp4']);
  assert.equal(await entryText(zip, 'videos/README.txt'), missingReadme('_secret.mp4'));
  assert.equal(await page.textContent('#exportChecklist .missing-videos'), '_secret.mp4');

  await playUnpacked(bytes, (dir) => {
    assert.deepEqual(readdirSync(dir).sort(), ['course', 'course.zip'], 'nothing lands beside the unpacked folder');
    assert.deepEqual(readdirSync(join(dir, 'course'), { recursive: true }).sort(), [
      'index.html', 'manifest.json', 'slides', ...slideNames.map((n) => `slides/${n}`),
      'videos', 'videos/README.txt', 'videos/___clip.mp4',
    ].sort());
  }, async ({ page: course }) => {
    await course.click('#pc .beacon >> nth=0');
    const source = await course.$eval('#lbContent source', (el) => el.getAttribute('src'));
    assert.equal(source, 'videos/___clip.mp4');
    assert.equal(await course.evaluate((src) => fetch(src).then((r) => r.text()), source), 'video bytes');
  });
  editor.expectNoErrors();
});

// Author's names to packed names, in the folder's order. Different names that would pack to one
// name, or to names that Windows and macOS take for one (letter case, Unicode form), are numbered.
const slideNameCases = [
  ['CON.png', '_CON.png'],
  ['a?.png', 'a_.png'],
  ['a*.png', 'a_ (2).png'],
  ['A_.png', 'A_ (3).png'],
  ['Step <1> | "draft".png', 'Step _1_ _ _draft_.png'],
  ['tab\there\u0001.png', 'tab_here_.png'],
  ['summary.png ', 'summary.png_'],
  ['end. .', 'end___'],
  ['nul', '_nul'],
  ['Aux .jpg', '_Aux .jpg'],
  ['lpt9.tar.png', '_lpt9.tar.png'],
  ['com\u00b2.png', '_com\u00b2.png'],
  ['COM10.png', 'COM10.png'],
  ['CONSOLE.png', 'CONSOLE.png'],
  ['Ünité.png', 'Ünité.png'],
  ['Ünité.png'.normalize('NFD'), 'Ünité (2).png'.normalize('NFD')],
];
// Chosen files first, then the names that hotspots reference without a file: they share the folder.
const videoNameCases = [
  ['Module 1: Intro.mp4', 'Module 1_ Intro.mp4', 'chosen'],
  ['NUL.mp4', '_NUL.mp4', 'chosen'],
  ['Module 1* Intro.mp4', 'Module 1_ Intro (2).mp4', 'missing'],
  ['module 1: intro.mp4', 'module 1_ intro (3).mp4', 'missing'],
  ['clip?.mp4', 'clip_.mp4', 'missing'],
];

// What Windows, macOS and Linux all accept in one folder: no character that one of them refuses, no
// leading dot, no trailing dot or space, no Windows device name, no two names that differ in case alone.
function namesEveryoneCanUnpack(names) {
  const bad = names.filter((name) => name.split('/').some((part, i, parts) => (i < parts.length - 1 || part !== '') &&
    (/[<>:"\\|?*\x00-\x1f]|^\.|[. ]$/.test(part) || /^(con|prn|aux|nul|com[1-9¹²³]|lpt[1-9¹²³]) *(\.|$)/i.test(part))));
  const keys = names.map((name) => name.normalize('NFC').toLowerCase());
  return bad.concat(names.filter((name, i) => keys.indexOf(keys[i]) !== i));
}

test('package names every system can unpack: in the ZIP, manifest.json, README.txt, the checklist, the viewer\'s video address', async () => {
  const { page } = editor;
  const mp4Spots = videoNameCases.map(([name], i) => mp4(name, { x: 10 + i * 15 }));
  await seedCourse(page, {
    slides: [
      ...slideNameCases.map(([name], i) => ({ name, dataUrl: i === 1 ? slideA : undefined, hotspots: i === 0 ? [...mp4Spots, mp4('clip?.mp4', { x: 90 })] : undefined })),
      { name: 'a?.png', dataUrl: slideB },
    ],
    videos: Object.fromEntries(videoNameCases.filter((row) => row[2] === 'chosen').map(([name]) => [name, `bytes of ${name}`])),
  });
  await page.setChecked('#scormToggle', false);
  const { bytes, entries, zip } = await exportThroughButton(page);
  const names = entries.map((e) => e.name);
  const packedSlides = slideNameCases.map(([, packedName]) => packedName);
  const packedVideos = videoNameCases.filter((row) => row[2] === 'chosen').map(([, packedName]) => packedName);
  const missingVideos = [...videoNameCases.filter((row) => row[2] === 'missing').map(([, packedName]) => packedName), 'clip_.mp4'];
  assert.deepEqual(names.slice(2), [
    'slides/', ...packedSlides.map((n) => `slides/${n}`), 'videos/', ...packedVideos.map((n) => `videos/${n}`), 'videos/README.txt',
  ]);
  assert.deepEqual(namesEveryoneCanUnpack(names), []);
  // Two slides of one name: one entry, in the first one's place, holding the later image.
  assert.ok((await entryBytes(zip, 'slides/a_.png')).equals(Buffer.from(slideB.split(',')[1], 'base64')));

  const manifest = JSON.parse(await entryText(zip, 'manifest.json'));
  assert.deepEqual(manifest.pages.map((p) => p.slides[0].filename), [...packedSlides, 'a_.png']);
  const videoSrcs = [...videoNameCases.map(([, packedName]) => packedName), 'clip_.mp4'];
  assert.deepEqual(manifest.pages[0].slides[0].hotspots.map((h) => h.videoSrc), videoSrcs);
  assert.deepEqual(viewerConstants(await entryText(zip, 'index.html')).pages.value, manifest.pages);
  assert.equal(await entryText(zip, 'videos/README.txt'), missingReadme(...missingVideos));
  assert.equal(await page.textContent('#exportChecklist .missing-videos'), missingVideos.join(', '));

  // Unpacked, with a missing file added under the name the checklist gives, both videos play from
  // the folder: the viewer asks for the packed names and gets the files.
  await playUnpacked(bytes, (dir) => {
    writeFileSync(join(dir, 'course', 'videos', missingVideos[0]), 'added by the author');
    assert.deepEqual(readdirSync(join(dir, 'course', 'videos')).sort(), [...packedVideos, missingVideos[0], 'README.txt'].sort());
  }, async ({ page: course }, server) => {
    for (const [beacon, name, body] of [[0, packedVideos[0], 'bytes of Module 1: Intro.mp4'], [2, missingVideos[0], 'added by the author']]) {
      const loaded = course.waitForResponse((r) => decodeURIComponent(new URL(r.url()).pathname) === `/videos/${name}`, { timeout: 10000 })
        .catch(() => assert.fail(`no answer to /videos/${name}; the server was asked for ${JSON.stringify(server.requests.map((r) => r.path))}`));
      await course.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), beacon);
      const response = await loaded;
      assert.deepEqual([response.status(), await response.text()], [200, body], name);
      const source = await course.$eval('#lbContent video', (el) => decodeURIComponent(new URL(el.currentSrc).pathname));
      assert.equal(source, `/videos/${name}`);
      await course.click('#lbClose');
    }
  });
  editor.expectNoErrors();
});

test('the package is the course at the click: what the author changes while it is built reaches none of it', async () => {
  const { page } = editor;
  await seedCourse(page, {
    title: 'Before',
    slides: [{ name: 'one.png', dataUrl: slideA, transcript: 'first', hotspots: [mp4('v.mp4')] }, { name: 'two.png' }],
    videos: { 'v.mp4': 'at the click' },
  });
  await page.check('#scormToggle');
  await page.setChecked('#xapiToggle', false);
  const { name, zip, entries } = await exportThroughButton(page, () => page.evaluate((later) => {
    document.getElementById('exportBtn').click();
    // The click has started the export; the author goes on working before its first wait is over.
    slides[0].dataUrl = later;
    slides[0].name = 'renamed.png';
    slides.push({ id: 's9', name: 'late.png', file: null, dataUrl: later });
    hotspots.s1.push({ x: 1, y: 1, type: 'video', videoType: 'mp4', videoSrc: 'late.mp4' });
    transcripts.s1 = 'changed';
    videoFiles['v.mp4'] = new File(['changed'], 'v.mp4');
    videoFiles['extra.mp4'] = new File(['x'], 'extra.mp4');
    document.getElementById('bookTitle').value = 'After';
    document.getElementById('scormToggle').checked = false;
    document.getElementById('xapiToggle').checked = true;
  }, slideB));
  assert.equal(name, 'Before.zip');
  assert.deepEqual(entries.map((e) => e.name), [
    'index.html', 'manifest.json', 'transcript.txt', 'imsmanifest.xml',
    'slides/', 'slides/one.png', 'slides/two.png', 'videos/', 'videos/v.mp4', 'videos/README.txt',
  ]);
  assert.ok((await entryBytes(zip, 'slides/one.png')).equals(Buffer.from(slideA.split(',')[1], 'base64')));
  assert.equal(await entryText(zip, 'videos/v.mp4'), 'at the click');
  assert.equal(await entryText(zip, 'videos/README.txt'), packed);
  assert.ok((await entryText(zip, 'transcript.txt')).includes('\nfirst\n'));
  const data = viewerConstants(await entryText(zip, 'index.html'));
  assert.deepEqual([data.scorm.value.enabled, data.xapi.value], [true, { enabled: false }]);
  assert.equal(data.pages.value.length, 2);
  assert.deepEqual(await checklistTexts(page), ['Ready to upload!', '1 video(s) are included in the ZIP. Upload directly to your LMS.']);
  editor.expectNoErrors();
});

test('the texts are the UTF-8 of what the page writes, whole also where JSZip cuts long texts; index.html is the plain build', async () => {
  const { page } = editor;
  // JSZip cuts a text it is given every 16384 UTF-16 units. A run of characters outside the Basic
  // Multilingual Plane, broken once by a letter, has a cut inside a character in one half or the other.
  const run = `${'😀'.repeat(20000)}a${'😀'.repeat(20000)}`;
  await seedCourse(page, {
    title: 'Cuts <1> & "$&"', subtitle: "$' $` {{script}}",
    slides: [
      { name: 'Ünité.png', transcript: run, hotspots: [hotspot({ type: 'text', label: '</script>$&', textContent: run })] },
      { transcript: '<b>$&</b>' },
    ],
  });
  const { zip } = await exportThroughButton(page);
  await installPlainViewerHtml(page);
  const texts = await page.evaluate(() => {
    const course = snapshotCourse();
    const manifest = courseManifest(course);
    return {
      'index.html': plainViewerHtml(course.title, course.subtitle, manifest, courseImages(course), course.animation,
        readScormOptions(), readXapiOptions()),
      'manifest.json': JSON.stringify(manifest, null, 2),
      'transcript.txt': courseTranscript(course),
      'videos/README.txt': videosReadme([], []),
    };
  });
  assert.ok(texts['transcript.txt'].includes(run) && texts['index.html'].includes(run));
  for (const [name, text] of Object.entries(texts)) assert.ok((await entryBytes(zip, name)).equals(Buffer.from(text, 'utf8')), name);
  editor.expectNoErrors();
});

test('slide images decode alike with the browser\'s base64 decoder and without it', async () => {
  // Base64 texts as a data address can carry them, and what each decodes to (or that it cannot be read).
  const decodings = [
    ['QUJD', [65, 66, 67]], ['QUI=', [65, 66]], ['QQ==', [65]], ['QUI', [65, 66]], ['QQ', [65]], ['QR==', [65]],
    ['QUJD\r\nREVG', [65, 66, 67, 68, 69, 70]], [' QUJD\t', [65, 66, 67]], ['', []],
    ['Q', null], ['QQ=', null], ['QU=D', null], ['QUJD=', null], ['@@@', null], ['-_', null], ['QUJD\u00a0', null],
  ];
  const decoded = await editor.page.evaluate((texts) => {
    const decodeAll = () => texts.map((text) => {
      try {
        return Array.from(dataUrlBytes(`data:image/png;base64,${text}`, 'unreadable'));
      } catch (error) {
        return error.forAuthor && error.message === 'unreadable' ? null : error.message;
      }
    });
    const builtIn = Object.getOwnPropertyDescriptor(Uint8Array, 'fromBase64');
    const withDecoder = decodeAll();
    delete Uint8Array.fromBase64;
    try {
      return { builtIn: Boolean(builtIn), withDecoder, withoutDecoder: decodeAll() };
    } finally {
      Object.defineProperty(Uint8Array, 'fromBase64', builtIn);
    }
  }, decodings.map(([text]) => text));
  assert.ok(decoded.builtIn, 'this Chromium has Uint8Array.fromBase64');
  const expected = decodings.map(([, bytes]) => bytes);
  assert.deepEqual(decoded.withDecoder, expected);
  assert.deepEqual(decoded.withoutDecoder, expected);
});
