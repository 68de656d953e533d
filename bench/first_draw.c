// Starts a program and prints how many milliseconds pass until its window first shows a drawn
// page: the first picture of its top-level window (found by the program's process id) with more
// than a few colours, where an empty web view shows one. Then it ends the program.
//
//   first-draw PROGRAM [ARGUMENT...]
//
// Both programs of the launch benchmark are timed by this one outside watcher, so that neither
// needs to report on itself.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { drawn_colours = 8, timeout_ms = 120000, sample_step = 3 };

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long window_pid(Display* display, Window window, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &left, &data) == Success && data != NULL) {
    if (count == 1 && format == 32) pid = (long)*(unsigned long*)data;
    XFree(data);
  }
  return pid;
}

// The viewable child of the root window that belongs to `pid`, or None.
static Window window_of(Display* display, pid_t pid, Atom pid_atom) {
  Window root, parent, *children = NULL, found = None;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return None;
  for (unsigned int i = 0; i < count && found == None; i++) {
    XWindowAttributes attributes;
    if (window_pid(display, children[i], pid_atom) == pid &&
        XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
      found = children[i];
    }
  }
  if (children != NULL) XFree(children);
  return found;
}

// Distinct colours among every third pixel of every third row, counted up to `drawn_colours`.
static int colours_shown(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == NULL) return 0;
  unsigned long seen[drawn_colours + 1];
  int distinct = 0;
  for (int y = 0; y < image->height && distinct <= drawn_colours; y += sample_step) {
    for (int x = 0; x < image->width && distinct <= drawn_colours; x += sample_step) {
      unsigned long pixel = XGetPixel(image, x, y);
      int known = 0;
      for (int i = 0; i < distinct && !known; i++) known = seen[i] == pixel;
      if (!known) seen[distinct++] = pixel;
    }
  }
  XDestroyImage(image);
  return distinct;
}

static int ignore_errors(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: first-draw PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "first-draw: no display\n");
    return 2;
  }
  // A window can go away between finding it and reading it.
  XSetErrorHandler(ignore_errors);
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);

  double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    perror("first-draw: cannot start the program");
    _exit(127);
  }
  int status = 1;
  while (now_ms() - start < timeout_ms) {
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "first-draw: the program ended before it drew\n");
      return 1;
    }
    Window window = window_of(display, child, pid_atom);
    if (window != None && colours_shown(display, window) > drawn_colours) {
      printf("%.1f\n", now_ms() - start);
      status = 0;
      break;
    }
    struct timespec pause = {0, 2 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  if (status != 0) fprintf(stderr, "first-draw: no drawn window within %d ms\n", timeout_ms);
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  return status;
}
