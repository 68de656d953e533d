'use strict';
// The viewer's lightbox: the player address for YouTube and Vimeo links as authors paste them
// (crafted ones included), MP4 files of the package's videos/ folder, text notes, titles, and the ways it closes.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { hotspot, viewerOn } = require('../course');

const youtube = (id) => `https://www.youtube.com/embed/${id}?autoplay=1`;
const vimeo = (id, hash) => `https://player.vimeo.com/video/${id}?autoplay=1${hash ? `&h=${hash}` : ''}`;
const id = 'dQw4w9WgXcQ';
// Links as authors paste them (the services' share, embed, Shorts and live links among them), crafted
// ones, and links that name no video.
const embedCases = [
  ['youtube', `https://www.youtube.com/watch?v=${id}&t=42s`, youtube(id)],
  ['youtube', `https://www.youtube.com/watch?rv=XXXXXXXXXXX&v=${id}`, youtube(id)],
  ['youtube', `https://youtube.com/watch?feature=share&v=${id}#t=1`, youtube(id)],
  ['youtube', `https://m.youtube.com/watch?v=${id}`, youtube(id)],
  ['youtube', `https://music.youtube.com/watch?v=${id}&list=RD`, youtube(id)],
  ['youtube', 'https://youtu.be/abc_DEF-12?si=xyz', youtube('abc_DEF-12')],
  ['youtube', `https://www.youtube.com/embed/${id}?start=10`, youtube(id)],
  ['youtube', 'https://www.youtube.com/embed/nothingToFind', youtube('nothingToFind')],
  ['youtube', `https://www.youtube-nocookie.com/embed/${id}`, youtube(id)],
  ['youtube', `https://youtube.com/shorts/${id}?feature=share`, youtube(id)],
  ['youtube', `https://www.youtube.com/live/${id}?si=x`, youtube(id)],
  ['youtube', `youtube.com/watch?v=${id}`, youtube(id)],
  ['youtube', `www.youtube.com/shorts/${id}`, youtube(id)],
  ['youtube', `youtu.be/${id}`, youtube(id)],
  ['youtube', `  http://www.youtube.com/watch?v=${id}\n`, youtube(id)],
  ['youtube', `HTTPS://WWW.YOUTUBE.COM/watch?v=${id}`, youtube(id)],
  ['youtube', 'https://YOUTU.BE/abc', youtube('abc')],
  ['youtube', 'https://www.youtube.com/watch?v=ok1"><img src=x id=probe>', youtube('ok1')],
  ['youtube', 'https://www.youtube.com/embed/ok2"><img src=x id=probe>', youtube('ok2')],
  ['youtube', 'https://www.youtube.com/watch?rv=XXXXXXXXXXX', 'about:blank'],
  ['youtube', 'https://www.youtube.com/watch?v=', 'about:blank'],
  ['youtube', 'https://www.youtube.com/watch?v=%22%3E', 'about:blank'],
  ['youtube', 'https://www.youtube.com/embed/', 'about:blank'],
  ['youtube', 'https://www.youtube.com/@channel', 'about:blank'],
  ['youtube', `https://example.com/watch?v=${id}`, 'about:blank'],
  ['youtube', `https://www.youtube.com.example.com/watch?v=${id}`, 'about:blank'],
  ['youtube', `https://www.youtube.com@example.com/watch?v=${id}`, 'about:blank'],
  ['youtube', `ftp://www.youtube.com/watch?v=${id}`, 'about:blank'],
  ['youtube', '', 'about:blank'],
  ['youtube', 'javascript:alert(1)//?v=ok1"><img src=x id=probe>', 'about:blank'],
  ['youtube', 'v="><img id=probe src=x>', 'about:blank'],
  ['youtube', 'https://vimeo.com/123456789', 'about:blank'],
  ['vimeo', 'https://vimeo.com/123456789', vimeo('123456789')],
  ['vimeo', 'https://vimeo.com/123456789/abcdef1234', vimeo('123456789', 'abcdef1234')],
  ['vimeo', 'https://vimeo.com/123456789/abcdef1234?share=copy', vimeo('123456789', 'abcdef1234')],
  ['vimeo', 'https://www.vimeo.com/123456789#t=30s', vimeo('123456789')],
  ['vimeo', 'https://player.vimeo.com/video/123456789', vimeo('123456789')],
  ['vimeo', 'https://player.vimeo.com/video/123456789?h=abcdef1234&badge=0', vimeo('123456789', 'abcdef1234')],
  ['vimeo', 'vimeo.com/123456789/abcdef1234', vimeo('123456789', 'abcdef1234')],
  ['vimeo', 'https://VIMEO.com/5', vimeo('5')],
  ['vimeo', 'https://vimeo.com/42"onload="x', vimeo('42')],
  ['vimeo', 'https://player.vimeo.com/video/7?h=ab"&autoplay=0"><img src=x id=probe>', vimeo('7', 'ab')],
  ['vimeo', 'https://vimeo.com/7/_"><img src=x id=probe>', vimeo('7')],
  ['vimeo', 'https://vimeo.com/channels/staff/123', 'about:blank'],
  ['vimeo', 'https://player.vimeo.com/video/', 'about:blank'],
  ['vimeo', 'https://example.com/vimeo.com/123', 'about:blank'],
  ['vimeo', 'javascript:alert(1)//vimeo.com/42"onload="x', 'about:blank'],
  ['vimeo', 'https://www.youtube.com/watch?v=abc', 'about:blank'],
  ['', 'https://youtu.be/abc', 'about:blank'],
];
// The export packs none of these names as they stand; a hand-made course may hand them to the viewer.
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
    manifest: { pages: [{ type: 'cover', slides: [{
      index: 0, filename: 'slide1.png', hotspots: mp4Names.map((videoSrc) => hotspot({ videoType: 'mp4', videoSrc })), transcript: '',
    }] }] },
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

test('YouTube and Vimeo links: the player address holds only the id (and a Vimeo hash), else about:blank', async () => {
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
