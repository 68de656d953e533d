// The card picture of a project: its first slide, 300 px wide, as a JPEG.

var THUMBNAIL_WIDTH = 300;
var THUMBNAIL_QUALITY = 0.7;

// Calls `callback` once, with the thumbnail's data address or with null when there is no image,
// it cannot be decoded, or the browser refuses to encode its picture.
function generateThumbnail(dataUrl, callback) {
  if (!dataUrl) {
    callback(null);
    return;
  }
  var img = new Image();
  img.onload = function () { callback(encodedThumbnail(img)); };
  img.onerror = function () { callback(null); };
  img.src = dataUrl;
}

// The card then shows its placeholder, and the project is saved all the same.
function encodedThumbnail(img) {
  try {
    return drawThumbnail(img);
  } catch (error) {
    return null;
  }
}

// Even a very wide image gives a picture at least one pixel high.
function drawThumbnail(img) {
  if (!img.naturalWidth || !img.naturalHeight) return null;
  var canvas = document.createElement('canvas');
  canvas.width = THUMBNAIL_WIDTH;
  canvas.height = Math.max(1, Math.round(img.naturalHeight * THUMBNAIL_WIDTH / img.naturalWidth));
  canvas.getContext('2d').drawImage(img, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL('image/jpeg', THUMBNAIL_QUALITY);
}

function thumbnailOf(slide) {
  return new Promise(function (resolve) { generateThumbnail(slide && slide.dataUrl, resolve); });
}

// Stored thumbnails reach the dashboard's markup only when they are JPEG data addresses.
function isJpegDataUrl(value) {
  return typeof value === 'string' && /^data:image\/jpeg;base64,[A-Za-z0-9+\/]*={0,2}$/.test(value);
}
