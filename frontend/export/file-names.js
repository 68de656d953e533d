// Names of the files in the package's slides and videos folders. A name holds no "/" or "\" and
// starts with no dot, so that no unzip tool, and no address the viewer builds from it, can take it
// for a path out of its folder (or for a hidden file). Each such character becomes "_".
function packageFileName(name) {
  return name.replace(/[\/\\]/g, '_').replace(/^\.+/, function (dots) { return '_'.repeat(dots.length); });
}
