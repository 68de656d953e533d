// Loaded into a GLib program with LD_PRELOAD, measures how long its main loop goes without
// getting back to a 1 ms timer, and writes each gap of more than 2 ms to $MAIN_LOOP_PROBE_LOG
// as "<wall-clock ms> <gap ms> <main thread's processor time in the gap, ms>" (the time is the
// gap's end). On a busy machine the gap also holds time spent waiting for a processor; the
// processor time is what the loop itself was busy with. Only the program whose file name is
// $MAIN_LOOP_PROBE_PROGRAM is measured, not its helper processes.
#include <glib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static FILE *log_file;
static gint64 last_tick, last_busy;

static gint64 busy_microseconds(void) {
  struct timespec busy;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &busy);
  return busy.tv_sec * G_USEC_PER_SEC + busy.tv_nsec / 1000;
}

static gboolean tick(gpointer data) {
  gint64 now = g_get_monotonic_time();
  gint64 busy = busy_microseconds();
  if (last_tick != 0 && (now - last_tick > 2000 || busy - last_busy > 2000))
    fprintf(log_file, "%.1f %.1f %.1f\n", g_get_real_time() / 1000.0, (now - last_tick) / 1000.0,
            (busy - last_busy) / 1000.0);
  last_tick = now;
  last_busy = busy;
  return G_SOURCE_CONTINUE;
}

static gboolean is_measured_program(void) {
  const char *wanted = getenv("MAIN_LOOP_PROBE_PROGRAM");
  char program[4096];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (wanted == NULL || length <= 0) return FALSE;
  program[length] = '\0';
  const char *name = strrchr(program, '/');
  return strcmp(name != NULL ? name + 1 : program, wanted) == 0;
}

__attribute__((constructor)) static void start_probe(void) {
  const char *log_path = getenv("MAIN_LOOP_PROBE_LOG");
  if (log_path == NULL || !is_measured_program()) return;
  log_file = fopen(log_path, "a");
  if (log_file == NULL) return;
  setvbuf(log_file, NULL, _IOLBF, 0);
  g_timeout_add(1, tick, NULL);
}
