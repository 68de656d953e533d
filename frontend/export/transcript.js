// transcript.txt: the course's text for searching and indexing. None when no slide has any text.
function courseTranscript(course) {
  var heading = course.title + (course.subtitle ? ' \u2014 ' + course.subtitle : '');
  var blocks = course.slides.map(function (slide, idx) {
    var text = course.transcripts[slide.id];
    return text ? '--- Slide ' + (idx + 1) + ': ' + slide.name + ' ---\n' + text + '\n\n' : '';
  }).join('');
  if (blocks === '') return null;
  return heading + '\n' + '='.repeat(heading.length) + '\n\n' + blocks;
}
