// A bare WebKitGTK program, the baseline that the desktop program's benchmarks compare with: one
// window with one web view, the page file given served from the custom scheme bare://localhost/,
// a line on standard output when the view is first drawn, and three message handlers that carry
// texts between the page and one file, each in one message:
//   webkit.messageHandlers.write.postMessage(text)  writes the text to the file, answers null
//   webkit.messageHandlers.read.postMessage(null)   answers with the file's text
//   webkit.messageHandlers.report.postMessage(text) prints the text and ends the program
// Usage: bare-webkit [--quit-when-drawn] PAGE [FILE]
//
// It also times other programs from outside, itself among them, so that the launch benchmark
// measures the desktop program and the bare window alike:
//   bare-webkit --time-first-draw PROGRAM [ARGUMENT...]
// starts PROGRAM, prints how many milliseconds pass until its top-level window (found by its
// process id) first shows more than a few colours, where an empty web view shows one, and ends it.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static gint64 started;
static gchar *page, *file;
static gsize page_size;
static gboolean committed, drawn, quit_when_drawn;

static void serve(WebKitURISchemeRequest *request, gpointer data) {
  GInputStream *stream = g_memory_input_stream_new_from_data(page, (gssize)page_size, NULL);
  const gchar *type = g_str_has_suffix(webkit_uri_scheme_request_get_path(request), ".html") ? "text/html" : NULL;
  webkit_uri_scheme_request_finish(request, stream, (gint64)page_size, type);
  g_object_unref(stream);
}

static void note_commit(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) committed = TRUE;
}

static gboolean note_draw(GtkWidget *view, cairo_t *cr, gpointer data) {
  if (committed && !drawn) {
    drawn = TRUE;
    printf("first drawn after %.1f ms\n", (g_get_monotonic_time() - started) / 1000.0);
    fflush(stdout);
    if (quit_when_drawn) gtk_main_quit();
  }
  return FALSE;
}

static gboolean write_text(WebKitUserContentManager *content, JSCValue *text, WebKitScriptMessageReply *reply,
                           gpointer data) {
  gchar *bytes = jsc_value_to_string(text);
  GError *error = NULL;
  if (g_file_set_contents(file, bytes, -1, &error)) {
    JSCValue *null = jsc_value_new_null(jsc_value_get_context(text));
    webkit_script_message_reply_return_value(reply, null);
    g_object_unref(null);
  } else {
    webkit_script_message_reply_return_error_message(reply, error->message);
    g_error_free(error);
  }
  g_free(bytes);
  return TRUE;
}

static gboolean read_text(WebKitUserContentManager *content, JSCValue *ignored, WebKitScriptMessageReply *reply,
                          gpointer data) {
  gchar *bytes = NULL;
  GError *error = NULL;
  if (g_file_get_contents(file, &bytes, NULL, &error)) {
    JSCValue *text = jsc_value_new_string(jsc_value_get_context(ignored), bytes);
    webkit_script_message_reply_return_value(reply, text);
    g_object_unref(text);
  } else {
    webkit_script_message_reply_return_error_message(reply, error->message);
    g_error_free(error);
  }
  g_free(bytes);
  return TRUE;
}

static void report(WebKitUserContentManager *content, WebKitJavascriptResult *result, gpointer data) {
  gchar *text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  printf("%s\n", text);
  fflush(stdout);
  g_free(text);
  gtk_main_quit();
}

enum { drawn_colours = 8, draw_timeout_ms = 120000, sample_step = 3 };

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static long window_pid(Display *display, Window window, Atom pid_atom) {
  Atom type;
  int format;
  unsigned long count, left;
  unsigned char *data = NULL;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &left, &data) == Success && data != NULL) {
    if (count == 1 && format == 32) pid = (long)*(unsigned long *)data;
    XFree(data);
  }
  return pid;
}

// The viewable child of the root window that belongs to `pid`, or None.
static Window window_of(Display *display, pid_t pid, Atom pid_atom) {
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
static int colours_shown(Display *display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  XImage *image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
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

static int ignore_x_errors(Display *display, XErrorEvent *error) {
  return 0;
}

static int time_first_draw(char **command) {
  Display *display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "bare-webkit: no display\n");
    return 2;
  }
  // A window can go away between finding it and reading it.
  XSetErrorHandler(ignore_x_errors);
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  double start = now_ms();
  pid_t child = fork();
  if (child == 0) {
    // The standard output carries the time alone.
    if (freopen("/dev/null", "w", stdout) == NULL) _exit(127);
    execvp(command[0], command);
    perror("bare-webkit: cannot start the program");
    _exit(127);
  }
  int status = 1;
  while (now_ms() - start < draw_timeout_ms) {
    if (waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "bare-webkit: the program ended before it drew\n");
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
  if (status != 0) fprintf(stderr, "bare-webkit: no drawn window within %d ms\n", draw_timeout_ms);
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  return status;
}

int main(int argc, char **argv) {
  if (argc > 2 && strcmp(argv[1], "--time-first-draw") == 0) return time_first_draw(argv + 2);
  started = g_get_monotonic_time();
  gtk_init(&argc, &argv);
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--quit-when-drawn") == 0) quit_when_drawn = TRUE, first = 2;
  if (argc <= first || !g_file_get_contents(argv[first], &page, &page_size, NULL)) {
    fprintf(stderr, "usage: bare-webkit [--quit-when-drawn] PAGE [FILE] | --time-first-draw PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  file = argc > first + 1 ? argv[first + 1] : "bare-webkit.txt";

  WebKitWebContext *context = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(context, "bare", serve, NULL, NULL);
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "write", NULL);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "read", NULL);
  webkit_user_content_manager_register_script_message_handler(content, "report");
  g_signal_connect(content, "script-message-with-reply-received::write", G_CALLBACK(write_text), NULL);
  g_signal_connect(content, "script-message-with-reply-received::read", G_CALLBACK(read_text), NULL);
  g_signal_connect(content, "script-message-received::report", G_CALLBACK(report), NULL);

  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget *view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, NULL));
  g_signal_connect(view, "load-changed", G_CALLBACK(note_commit), NULL);
  g_signal_connect_after(view, "draw", G_CALLBACK(note_draw), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);

  gchar *name = g_path_get_basename(argv[first]);
  gchar *address = g_strconcat("bare://localhost/", name, NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
  gtk_main();
  g_free(address);
  g_free(name);
  return 0;
}
