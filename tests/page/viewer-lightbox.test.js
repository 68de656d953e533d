'use strict';
// The viewer's lightbox: the player address for YouTube and Vimeo links (crafted ones included),
// MP4 files of the package's videos/ folder, text notes, titles, and the ways it closes.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { hotspot, viewerOn } = require('../course');

const youtube = (id) => `https://www.youtube.com/embed/${id}?autoplay=1`;
const vimeo = (id) => `https://player.vimeo.com/video/${id}?autoplay=1`;
const embedCases = [
  ['youtube', 'https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s', youtube('dQw4w9WgXcQ')],
  ['youtube', 'https://youtu.be/abc_DEF-12?si=xyz', youtube('abc_DEF-12')],
  ['youtube', 'https://www.youtube.com/embed/nothingToFind', 'about:blank'],
  ['youtube', 'https://YOUTU.BE/abc', 'about:blank'],
  ['youtube', '', 'about:blank'],
  ['youtube', 'javascript:alert(1)//?v=ok1"><img src=x id=probe>', youtube('ok1')],
  ['youtube', 'v="><img id=probe src=x>', 'about:blank'],
  ['vimeo', 'https://vimeo.com/123456789', vimeo('123456789')],
  ['vimeo', 'https://vimeo.com/channels/staff/123', 'about:blank'],
  ['vimeo', 'javascript:alert(1)//vimeo.com/42"onload="x', vimeo('42')],
  ['vimeo', 'https://VIMEO.com/5', 'about:blank'],
  ['vimeo', 'https://www.youtube.com/watch?v=abc', 'about:blank'],
];
const mp4Names = ['intro.mp4', 'clip #1?.mp4', '100% done.mp4', 'a"b\'<c>&.mp4', 'ünï cødé.mp4'];
const titleCases = [
  [{ videoTitle: 'Video title', label: 'Label' }, 'Video title'],
  [{ label: 'Label' }, 'Label'],
  [{}, ''],
];
const typedText = '  two  spaces\nline two\n\n    indented\tand a tab';
const longWord = 'x'.repeat(400);

const courses = {
  embeds: { slides: [embedCases.map(([videoType, videoSrc]) => hotspot({ videoType, videoSrc }))] },
  mp4: {
    slides: [mp4Names.map((videoSrc) => hotspot({ videoType: 'mp4', videoSrc }))],
    videos: Object.fromEntries(mp4Names.map((name) => [name, Buffer.from(`not really ${name}`)])),
  },
  titles: { slides: [titleCases.map(([fields]) => hotspot({ videoType: 'vimeo', videoSrc: 'https://vimeo.com/1', ...fields }))] },
  texts: {
    slides: [[
      hotspot({ type: 'text', label: 'Note', textContent: typedText, x: 30, y: 60 }),
      hotspot({ type: 'text', textContent: longWord, x: 70, y: 60 }),
    ], []],
  },
};

const course = viewerOn(courses);

async function openBeacon(page, i) {
  await page.evaluate((n) => document.querySelectorAll('#pc .beacon')[n].click(), i);
  return page.evaluate(() => ({
    open: document.getElementById('lightbox').classList.contains('open'),
    title: document.getElementById('lbTitle').textContent,
    content: [...document.querySelectorAll('#lbContent *')].map((el) => el.tagName.toLowerCase()),
  }));
}

test('YouTube and Vimeo links: the player address holds only the id, else about:blank', async () => {
  const page = await course.viewer.show(course.served.urls.embeds);
  for (const [i, [videoType, videoSrc, expected]] of embedCases.entries()) {
    const shown = await openBeacon(page, i);
    assert.deepEqual(shown.content, ['iframe'], videoSrc);
    const frame = await page.$eval('#lbContent iframe', (el) => [el.getAttribute('src'), el.getAttribute('allow'), el.hasAttribute('allowfullscreen')]);
    assert.deepEqual(frame, [expected, 'autoplay; fullscreen', true], `${videoType} ${videoSrc}`);
    await page.click('#lbClose');
    assert.equal(await page.evaluate(() => document.getElementById('lbContent').innerHTML), '');
  }
  assert.equal(await page.evaluate(() => document.getElementById('probe')), null);
  course.viewer.expectNoErrors();
});

test('MP4 files play from videos/ whatever their names hold', async () => {
  const page = await course.viewer.show(course.served.urls.mp4);
  for (const [i, name] of mp4Names.entries()) {
    const shown = await openBeacon(page, i);
    assert.deepEqual(shown.content, ['video', 'source'], name);
    const video = await page.$eval('#lbContent video', (el) => ({
      controls: el.controls, autoplay: el.autoplay,
      source: [el.firstChild.getAttribute('type'), el.firstChild.getAttribute('src')],
      resolved: el.firstChild.src,
    }));
    assert.deepEqual({ ...video, resolved: undefined },
      { controls: true, autoplay: true, source: ['video/mp4', `videos/${encodeURIComponent(name)}`], resolved: undefined });
    // The browser asks the package for exactly that file.
    const path = `/mp4/videos/${name}`;
    await waitFor(() => course.served.server.requests.some((r) => r.path === path), path);
    assert.equal(new URL(video.resolved).pathname.endsWith(`/videos/${encodeURIComponent(name)}`), true);
    await page.click('#lbClose');
  }
  course.viewer.expectNoErrors();
});

async function waitFor(condition, what) {
  for (let tries = 0; tries < 100; tries++) {
    if (condition()) return;
    await new Promise((done) => setTimeout(done, 50));
  }
  assert.fail(`timed out waiting for ${what}`);
}

test('a video is titled by its video title, else its label, else nothing', async () => {
  const page = await course.viewer.show(course.served.urls.titles);
  for (const [i, [fields, title]] of titleCases.entries()) {
    assert.equal((await openBeacon(page, i)).title, title, JSON.stringify(fields));
    await page.keyboard.press('Escape');
  }
  course.viewer.expectNoErrors();
});

test('a text note keeps its line breaks and spaces, wraps long words, and is titled "Info" without a label', async () => {
  const page = await course.viewer.show(course.served.urls.texts);
  let shown = await openBeacon(page, 0);
  assert.deepEqual(shown, { open: true, title: 'Note', content: ['div'] });
  assert.equal(await page.$eval('#lbContent .lb-text', (el) => el.innerText), typedText);
  await page.keyboard.press('Escape');
  shown = await openBeacon(page, 1);
  assert.equal(shown.title, 'Info');
  assert.equal(await page.$eval('#lbContent .lb-text', (el) => el.scrollWidth <= el.clientWidth), true);
  course.viewer.expectNoErrors();
});

test('the lightbox closes by its button, the backdrop and Escape; keys wait while it is open', async () => {
  const page = await course.viewer.show(course.served.urls.texts);
  const isOpen = () => page.evaluate(() => document.getElementById('lightbox').classList.contains('open'));

  // A real click on a beacon opens it; its title and content do not close it, the backdrop does.
  await page.click('#pc .beacon >> nth=0');
  assert.equal(await isOpen(), true);
  await page.click('#lbTitle');
  await page.click('#lbContent .lb-text');
  assert.equal(await isOpen(), true);
  for (const key of ['ArrowRight', 'ArrowLeft', 'Enter', ' ']) await page.keyboard.press(key);
  assert.deepEqual(await page.evaluate(() => [cur, document.getElementById('pageInfo').textContent]), [0, '1 / 2']);
  await page.mouse.click(10, 450);
  assert.deepEqual([await isOpen(), await page.evaluate(() => document.getElementById('lbContent').childElementCount)], [false, 0]);

  await page.click('#pc .beacon >> nth=0');
  await page.click('#lbClose');
  assert.equal(await isOpen(), false);
  await page.click('#pc .beacon >> nth=0');
  await page.keyboard.press('Escape');
  assert.equal(await isOpen(), false);

  // A beacon's label lets clicks through to the slide beneath it.
  await page.hover('#pc .beacon >> nth=0');
  const label = await page.$eval('#pc .beacon .b-label', (el) => {
    const box = el.getBoundingClientRect();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2, opacity: getComputedStyle(el).pointerEvents };
  });
  assert.equal(label.opacity, 'none');
  await page.mouse.click(label.x, label.y);
  assert.equal(await isOpen(), false);
  course.viewer.expectNoErrors();
});
