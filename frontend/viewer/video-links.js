// The player address for a YouTube or Vimeo link as authors paste it: a watch, share, embed, Shorts
// or live link. Only the video's id (and an unlisted Vimeo video's hash) is taken from the link, so
// the address is always the service's own embed player, whatever else the link holds.
var YOUTUBE_HOSTS = ['youtube.com', 'www.youtube.com', 'm.youtube.com', 'music.youtube.com',
  'youtube-nocookie.com', 'www.youtube-nocookie.com'];
var YOUTUBE_ID_PATHS = ['embed', 'shorts', 'live'];
var VIMEO_HOSTS = ['vimeo.com', 'www.vimeo.com'];
var YOUTUBE_ID = /^[A-Za-z0-9_-]+/;
var VIMEO_ID = /^\d+/;
var VIMEO_HASH = /^[A-Za-z0-9]+/;

function getEmbedUrl(h) {
  var link = videoLink(h.videoSrc);
  var id = link && h.videoType === 'youtube' ? youtubeId(link) : '';
  if (id) return 'https://www.youtube.com/embed/' + id + '?autoplay=1';
  var vimeo = link && h.videoType === 'vimeo' ? vimeoVideo(link) : null;
  if (vimeo) return 'https://player.vimeo.com/video/' + vimeo.id + '?autoplay=1' + (vimeo.hash ? '&h=' + vimeo.hash : '');
  return 'about:blank';
}

// The link's host, path segments and query, or null. Authors paste links with white space around
// them and type them without "https://"; a link of another scheme names no host of the services.
function videoLink(src) {
  var text = src == null ? '' : String(src).trim();
  if (!/^https?:\/\//i.test(text)) text = 'https://' + text;
  var url;
  try {
    url = new URL(text);
  } catch (error) {
    return null;
  }
  return { host: url.hostname, path: url.pathname.split('/').slice(1), query: url.searchParams };
}

// "v" counts only as the query parameter of a watch link, never as the end of another one ("rv=").
function youtubeId(link) {
  if (link.host === 'youtu.be') return leadingRun(YOUTUBE_ID, link.path[0]);
  if (YOUTUBE_HOSTS.indexOf(link.host) < 0) return '';
  if (link.path.length === 1 && link.path[0] === 'watch') return leadingRun(YOUTUBE_ID, link.query.get('v'));
  if (YOUTUBE_ID_PATHS.indexOf(link.path[0]) >= 0) return leadingRun(YOUTUBE_ID, link.path[1]);
  return '';
}

// vimeo.com/ID, vimeo.com/ID/HASH and player.vimeo.com/video/ID?h=HASH. An unlisted video plays
// only with its hash.
function vimeoVideo(link) {
  if (VIMEO_HOSTS.indexOf(link.host) >= 0) return vimeoIdAndHash(link.path[0], link.path[1]);
  if (link.host === 'player.vimeo.com' && link.path[0] === 'video') return vimeoIdAndHash(link.path[1], link.query.get('h'));
  return null;
}

function vimeoIdAndHash(id, hash) {
  var digits = leadingRun(VIMEO_ID, id);
  return digits ? { id: digits, hash: leadingRun(VIMEO_HASH, hash) } : null;
}

// The characters at the start of `text` that `pattern` allows; "" for none or no text.
function leadingRun(pattern, text) {
  var match = pattern.exec(text == null ? '' : text);
  return match ? match[0] : '';
}
