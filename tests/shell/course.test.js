// A whole course in the real window, as an author makes it: a new project with a PDF and a PNG,
// reordered, with a quiz and an MP4 video, previewed, exported twice as a SCORM package with xAPI,
// played in an LMS frame, saved, reopened after a restart and deleted; then a projects file that
// holds no list, and a save cut short by SIGKILL. The libraries come through the test's own proxy.
'use strict';
const { describe, test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const { mkdtempSync, writeFileSync, readFileSync, readdirSync, existsSync, rmSync, statSync } = require('node:fs');
const { tmpdir } = require('node:os');
const { join } = require('node:path');
const { createHash } = require('node:crypto');
const validateStatement = require('xapi-validation').default;
const {
  until, makeHome, startDriven, drivenExit, windowsTitled, theMainWindow, dragWithPointer, closeWindow, xdotool,
} = require('./desktop');
const { startLibraryProxy } = require('./library-proxy');
const { root, libraryFiles, launchBrowser } = require('../harness');
const { makePdf } = require('../pdf-fixtures');
const { serveFolder } = require('../course');
const { lmsHandler, lmsUrl, openLms } = require('../lms/server');
const { assertScorm12 } = require('../lms/scorm-checks');
const { answerQuiz, nextPage } = require('../lms/learner');
const { startLrs } = require('../lrs');
const { zipEntries } = require('../export-package');

const title = 'Fire Safety 101';
const pdfWorker = 'https://cdn.jsdelivr.net/npm/pdfjs-dist@3.11.174/build/pdf.worker.min.js';
const auth = 'Basic ZHJpbGw6czNjcmV0';
const mp4Note = 'Note: This project has MP4 video hotspots. The video files could not be saved locally \u2014 ' +
  'you will need to re-select them in the hotspot editor.';

const sha256 = (data) => createHash('sha256').update(data).digest('hex');
const slideBytes = (dataUrl) => Buffer.from(dataUrl.split(',')[1], 'base64');

function digested(course) {
  return { ...course, slides: course.slides.map(({ dataUrl, ...slide }) => ({ ...slide, bytes: sha256(slideBytes(dataUrl)) })) };
}

describe('a course from start to finish in the real window', () => {
  let home;
  let proxy;
  let lrs;
  let fixtures;
  let browser;
  let mainWindow;
  let unpacked;
  let made;
  const projectsFolder = () => join(home.appData, 'Lessora');
  const projectsFile = () => join(projectsFolder(), 'projects.json');
  const exitFile = () => home.env.LESSORA_TEST_EXIT_FILE;
  const storedList = () => JSON.parse(readFileSync(projectsFile(), 'utf8'));

  before(async () => {
    home = makeHome();
    proxy = await startLibraryProxy();
    Object.assign(home.env, proxy.environment, { LESSORA_TEST_EXIT_FILE: join(home.root, 'exit-code') });
    lrs = await startLrs();
    fixtures = mkdtempSync(join(tmpdir(), 'lessora-course-files-'));
    writeFileSync(join(fixtures, 'handbook.pdf'), await makePdf([
      { lines: ['Fire exits', 'Keep them clear'] }, { lines: ['Extinguishers'] }, { lines: ['The assembly point'] },
    ]));
    execFileSync('convert', ['-size', '640x360', 'xc:#c0392b', join(fixtures, 'cover.png')]);
    writeFileSync(join(fixtures, 'drill.mp4'), Buffer.from('\0\0\0\x18ftypmp42 the fire drill, filmed'));
    unpacked = join(fixtures, 'unpacked');
  });

  after(async () => {
    await browser?.quit();
    await lrs?.close();
    await proxy?.close();
    home?.remove();
    if (fixtures) rmSync(fixtures, { recursive: true, force: true });
  });

  async function startWindow() {
    // A test that failed midway leaves its window, which would make this one the second.
    await browser?.quit();
    rmSync(exitFile(), { force: true });
    browser = await startDriven(home);
    await browser.navigate('lessora://localhost/builder.html');
    mainWindow = await theMainWindow();
    // The dashboard is drawn again once the start-up read has settled.
    await browser.settle('projectStoreQueue');
  }

  // Closes the window as its close button does and answers the program's exit code.
  async function closeProgram() {
    closeWindow(mainWindow);
    const { code } = await until('the program to end', () => drivenExit(exitFile()));
    await browser.quit();
    browser = undefined;
    return code;
  }

  const run = (script, ...args) => browser.run(script, ...args);
  const untilPage = (what, expression, ...args) => until(what, () => run(`return ${expression};`, ...args), { timeout: 180000, every: 100 });
  const cardTitles = () => run('return [].map.call(document.querySelectorAll(".dash-card-title"), function (el) { return el.textContent; })');
  // The editor's course, with each slide's image as a digest, so that a difference reads short.
  const editorCourse = async () => digested(await run(`return {
    title: document.getElementById('bookTitle').value,
    slides: slides.map(function (s) { return { id: s.id, name: s.name, dataUrl: s.dataUrl }; }),
    hotspots: hotspots, transcripts: transcripts };`));

  async function saveAndExit(titles) {
    await browser.click('.stepper-actions button[onclick="saveAndExit()"]');
    await untilPage('the dashboard', 'showingDashboard');
    await until('the projects file', () => {
      const list = existsSync(projectsFile()) && storedList();
      return Array.isArray(list) && JSON.stringify(list.map((r) => r.title)) === JSON.stringify(titles);
    });
  }

  test('the libraries come through the proxy and run', async () => {
    await startWindow();
    assert.deepEqual(await run('return [typeof JSZip, window.pdfjsLib && pdfjsLib.version]'), ['function', '3.11.174']);
    // The worker is fetched with the first PDF.
    const served = proxy.requests.filter((r) => r.status === 200).map((r) => r.url);
    for (const address of Object.keys(libraryFiles).filter((a) => a !== pdfWorker)) assert.ok(served.includes(address), address);
  });

  test('a new project: title, a PDF and a PNG, reordered, a quiz and an MP4 video, the preview curls', async () => {
    assert.equal(await run('return document.querySelectorAll(".dash-empty").length'), 1);
    await browser.click('.dash-new-btn');
    await browser.type('#bookTitle', title);
    await browser.type('#fileInput', `${join(fixtures, 'handbook.pdf')}\n${join(fixtures, 'cover.png')}`);
    await untilPage('four slides', 'slides.length === 4 && document.getElementById("pdfProgressText").textContent.indexOf("\u2014") > 0');
    const imported = (await editorCourse()).slides.map((s) => s.name);
    assert.deepEqual(imported.filter((n) => n.startsWith('handbook')), ['handbook_page_001.png', 'handbook_page_002.png', 'handbook_page_003.png']);

    assert.ok(proxy.requests.some((r) => r.status === 200 && r.url === pdfWorker), 'the PDF worker came through the proxy');

    // The last row dragged by its sign onto the first becomes the cover.
    await browser.click('.step-tab[data-step="2"]');
    await dragWithPointer(browser, mainWindow, '#slideOrderList .slide-order-item:nth-child(4) .order-drag',
      '#slideOrderList .slide-order-item:nth-child(1)');
    const order = [imported[3], ...imported.slice(0, 3)];
    await untilPage('the new order', 'JSON.stringify(slides.map(function (s) { return s.name; })) === arguments[0]', JSON.stringify(order));

    await browser.click('.step-tab[data-step="3"]');
    await browser.click('#hotspotSlideSelect .hotspot-slide-btn:nth-child(1)');
    await browser.clickAt('#hotspotImg', -60, -30);
    await untilPage('the hotspot dialog', 'document.getElementById("hotspotModal").classList.contains("open")');
    await browser.type('#modalLabel', 'Check');
    await browser.click('#typeQuizBtn');
    await browser.type('#modalQuestion', 'Where do you meet?');
    await browser.type('#quizOpt0', 'At the assembly point');
    await browser.type('#quizOpt1', 'In the car park');
    await browser.click('input[name="quizCorrect"][value="0"]');
    await browser.click('#hotspotModal .btn-primary');

    await browser.click('#hotspotSlideSelect .hotspot-slide-btn:nth-child(2)');
    await browser.clickAt('#hotspotImg', 40, 20);
    await untilPage('the hotspot dialog', 'document.getElementById("hotspotModal").classList.contains("open")');
    await browser.type('#modalLabel', 'Watch the drill');
    await browser.click('#modalVideoType option[value="mp4"]');
    await browser.type('#modalVideoFile', join(fixtures, 'drill.mp4'));
    await browser.click('#hotspotModal .btn-primary');
    await untilPage('the dialog closed', '!document.getElementById("hotspotModal").classList.contains("open")');

    const course = await editorCourse();
    const [quizSpot] = course.hotspots[course.slides[0].id];
    const [videoSpot] = course.hotspots[course.slides[1].id];
    assert.deepEqual([quizSpot.type, quizSpot.label, quizSpot.question, quizSpot.options], ['quiz', 'Check', 'Where do you meet?',
      [{ text: 'At the assembly point', correct: true }, { text: 'In the car park', correct: false }]]);
    assert.deepEqual([videoSpot.type, videoSpot.videoType, videoSpot.videoSrc], ['video', 'mp4', 'drill.mp4']);
    assert.equal(await run('return videoFiles["drill.mp4"].size'), statSync(join(fixtures, 'drill.mp4')).size);

    await browser.click('.step-tab[data-step="4"]');
    assert.equal(await run('return document.getElementById("animSelect").value'), 'curl');
    await run(`window.curlsSeen = 0;
      new MutationObserver(function (changes) {
        changes.forEach(function (c) { c.addedNodes.forEach(function (n) { if (n.classList && n.classList.contains('curl-stack')) curlsSeen++; }); });
      }).observe(document.getElementById('inlinePreview'), { childList: true, subtree: true });`);
    for (let page = 1; page < 4; page++) {
      await browser.click('#inlineNext');
      await untilPage(`preview page ${page + 1}`, 'inlinePage === arguments[0] && !inlineAnimating', page);
    }
    assert.deepEqual(await run('return [curlsSeen, document.getElementById("inlinePageInfo").textContent, document.getElementById("inlineNext").disabled]'),
      [3, '4 / 4', true]);
    made = course;
  });

  test('two exports as SCORM with assessment and xAPI land in Downloads; the package is stored and valid', async () => {
    await browser.click('.step-tab[data-step="5"]');
    await browser.click('#scormToggle');
    await browser.click('#scormAssessment');
    await browser.clear('#scormPassPercent');
    await browser.type('#scormPassPercent', '50');
    await browser.click('#xapiToggle');
    await browser.type('#xapiEndpoint', `${lrs.origin}/xapi`);
    await browser.type('#xapiAuth', auth);
    const whole = (name) => {
      const file = join(home.downloads, name);
      if (!existsSync(file)) return false;
      const bytes = readFileSync(file);
      return bytes.length > 22 && bytes.readUInt32LE(bytes.length - 22) === 0x06054b50 && bytes;
    };
    const packages = [];
    for (const name of ['Fire_Safety_101.zip', 'Fire_Safety_101 (1).zip']) {
      await untilPage('the export button', '!document.getElementById("exportBtn").disabled');
      await browser.click('#exportBtn');
      packages.push(await until(name, () => whole(name), { timeout: 180000 }));
    }
    assert.deepEqual(readdirSync(home.downloads).sort(), ['Fire_Safety_101 (1).zip', 'Fire_Safety_101.zip']);

    const slideNames = made.slides.map((s) => `slides/${s.name}`);
    for (const bytes of packages) {
      const entries = zipEntries(bytes);
      assert.deepEqual(entries.map((e) => e.name), ['index.html', 'manifest.json', 'transcript.txt', 'imsmanifest.xml',
        'slides/', ...slideNames, 'videos/', 'videos/drill.mp4', 'videos/README.txt']);
      assert.deepEqual([...new Set(entries.flatMap((e) => [e.method, e.localMethod]))], [0]);
    }
    writeFileSync(join(fixtures, 'course.zip'), packages[0]);
    execFileSync('unzip', ['-q', join(fixtures, 'course.zip'), '-d', unpacked]);
    made.slides.forEach((slide) => assert.equal(sha256(readFileSync(join(unpacked, 'slides', slide.name))), slide.bytes, slide.name));
    assert.ok(readFileSync(join(unpacked, 'videos', 'drill.mp4')).equals(readFileSync(join(fixtures, 'drill.mp4'))));
    const schema = spawnSync('xmllint', ['--noout', '--schema', join(root, 'tests/schemas/scorm12-manifest.xsd'),
      join(unpacked, 'imsmanifest.xml')], { encoding: 'utf8' });
    assert.equal(schema.status, 0, schema.stderr);
  });

  test('in an LMS frame the course passes with 100 and its xAPI statements are valid', async () => {
    const chromium = await launchBrowser();
    const server = await serveFolder(unpacked, { handler: lmsHandler });
    try {
      const courseUrl = `${server.url}index.html`;
      // Unrouted: the learner removes the course's frame while its last statements are on their way.
      const lms = await openLms(chromium, lmsUrl(server.origin, courseUrl), courseUrl, { routed: false });
      try {
        const showing = (n) => lms.course.waitForFunction((text) => document.getElementById('pageInfo').textContent === text,
          `${n} / 4`, { timeout: 120000 });
        await showing(1);
        await answerQuiz(lms.course, 0);
        for (let page = 2; page <= 4; page++) {
          await nextPage(lms.course);
          await showing(page);
        }
        await lms.page.evaluate(() => document.getElementById('course').remove());
        await lms.page.waitForFunction(() => window.lmsCalls.some((c) => c.name === 'LMSFinish'), null, { timeout: 120000 });
        // The learner leaves at once; the statements still in flight reach the LRS all the same.
        const received = () => lrs.requests.map((r) => (r.method === 'POST' ? JSON.parse(r.body).verb.display['en-US'] : r.method));
        await until('the completion statement', () => received().includes('completed'), {
          seen: async () => `the LRS received ${JSON.stringify(received())}; the LMS was called ${JSON.stringify(await lms.calls())}`,
        });
        assert.deepEqual([...new Set(lrs.statements().map((s) => s.verb.display['en-US']))].sort(), ['completed', 'launched', 'progressed']);
        for (const statement of lrs.statements()) assert.deepEqual(validateStatement(statement), [], JSON.stringify(statement));
        for (const post of lrs.requests.filter((r) => r.method === 'POST')) assert.equal(post.headers.authorization, auth);
        const calls = await lms.calls();
        assertScorm12(calls);
        const written = (element) => calls.filter((c) => c.name === 'LMSSetValue' && c.args[0] === element).map((c) => c.args[1]);
        assert.equal(written('cmi.core.lesson_status').at(-1), 'passed');
        assert.deepEqual(written('cmi.core.score.raw'), ['100']);
        lms.expectNoErrors();
        assert.deepEqual(lms.outside, [], 'requests that left loopback');
      } finally {
        await lms.close();
      }
    } finally {
      await server.close();
      await chromium.close();
    }
  });

  test('Save & Exit writes the projects file and shows the card; closing the window ends with 0', async () => {
    await saveAndExit([title]);
    const [record] = storedList();
    assert.deepEqual(await cardTitles(), [title]);
    assert.equal(await run('return document.querySelector(".dash-card-meta").textContent'), '4 slides \u00b7 edited < 1m');
    assert.match(record.thumbnail, /^data:image\/jpeg;base64,/);
    assert.equal(await run('return document.querySelector(".dash-card-thumb img").getAttribute("src")'), record.thumbnail);
    assert.equal(await closeProgram(), 0);
  });

  test('after a restart the project opens as saved, tells of its MP4 file, and is deleted', async () => {
    await startWindow();
    assert.deepEqual(await cardTitles(), [title]);
    await run(`window.alertsShown = [];
      var shown = window.alert;
      window.alert = function (message) { alertsShown.push(String(message)); return shown.apply(this, arguments); };`);
    await browser.click('.dash-card .dash-card-body');
    await untilPage('the editor', '!showingDashboard');
    assert.deepEqual(await editorCourse(), made);
    await untilPage('the MP4 note', 'alertsShown.length === 1');
    assert.deepEqual(await run('return alertsShown'), [mp4Note]);
    const dialog = await until('the note\'s dialog', () => windowsTitled('Lessora').find((id) => id !== mainWindow));
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', 'Escape');
    await until('the dialog to close', () => windowsTitled('Lessora').length === 1);

    await browser.click('.stepper-actions .btn-danger-text');
    await browser.click('#deleteProjectModal .btn-delete-project');
    await until('the record gone from the file', () => storedList().length === 0);
    assert.equal(await run('return document.querySelectorAll(".dash-empty").length'), 1);
    assert.equal(await closeProgram(), 0);
  });

  test('a projects file that holds no list is told, and its text is kept when the next save is written', async () => {
    const damaged = '{"projects":[]}';
    writeFileSync(projectsFile(), damaged);
    await startWindow();
    assert.match(await run('return document.querySelector(".dash-notice").textContent'),
      /^Your saved projects could not be read \(it holds no list of projects\), so none are listed\./);
    assert.equal(readFileSync(projectsFile(), 'utf8'), damaged);

    await browser.click('.dash-new-btn');
    await browser.type('#bookTitle', 'After the notice');
    await browser.type('#fileInput', join(fixtures, 'cover.png'));
    await untilPage('the slide', 'slides.length === 1');
    await saveAndExit(['After the notice']);
    const aside = readdirSync(projectsFolder()).filter((name) => /^projects-unreadable-\d+\.json$/.test(name));
    assert.equal(aside.length, 1);
    assert.equal(readFileSync(join(projectsFolder(), aside[0]), 'utf8'), damaged);
    assert.ok((await run('return document.querySelector(".dash-notice").textContent'))
      .includes(`kept unchanged in Lessora/${aside[0]} in the application-data folder`));
    assert.deepEqual(await cardTitles(), ['After the notice']);
  });

  test('killed while it saves a large project, the program leaves the old list or the new one, whole', async () => {
    const earlier = readFileSync(projectsFile(), 'utf8');
    await browser.click('.dash-new-btn');
    await browser.type('#bookTitle', 'Large course');
    // Sixty slides of noise, about 0.47 MB each as data addresses: a projects file of about 28 MB.
    await run(`var canvas = document.createElement('canvas');
      canvas.width = 400; canvas.height = 290;
      var g = canvas.getContext('2d');
      var noise = g.createImageData(400, 290);
      for (var at = 0; at < noise.data.length; at += 65536) crypto.getRandomValues(noise.data.subarray(at, Math.min(at + 65536, noise.data.length)));
      for (var i = 3; i < noise.data.length; i += 4) noise.data[i] = 255;
      g.putImageData(noise, 0, 0);
      var url = canvas.toDataURL('image/png');
      for (var n = 1; n <= 60; n++) addSlide(openCourse, 'large-' + n + '.png', null, url, '');
      renderSlideGrid();`);
    const pid = browser.programPid();
    const temporary = () => readdirSync(projectsFolder()).filter((name) => /^\.lessora-.*\.tmp$/.test(name));
    await browser.click('.stepper-actions button[onclick="saveAndExit()"]');
    await until('the write to begin', () => temporary().length > 0 || readFileSync(projectsFile(), 'utf8') !== earlier,
      { timeout: 180000, every: 2 });
    process.kill(pid, 'SIGKILL');
    await until('the program to end', () => !existsSync(`/proc/${pid}`) || /\) Z /.test(readFileSync(`/proc/${pid}/stat`, 'utf8')));
    await browser.quit();
    browser = undefined;

    const stored = readFileSync(projectsFile(), 'utf8');
    const titles = JSON.parse(stored).map((r) => r.title);
    assert.ok(stored === earlier || JSON.stringify(titles) === '["After the notice","Large course"]', titles.join(', '));
    if (stored !== earlier) assert.equal(JSON.parse(stored)[1].slides.length, 60);

    await startWindow();
    assert.deepEqual(await cardTitles(), titles);
    await until('the killed write\'s temporary file removed', () => temporary().length === 0);
    assert.equal(await closeProgram(), 0);
  });
});
