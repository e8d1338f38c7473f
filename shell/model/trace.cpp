#include "trace.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dos.h"
#include "settings.h"

namespace {

const uint32_t* g_state = nullptr;
const char* (*g_path_source)() = nullptr;
char g_log[DOS_PATH_BUF + 16] = "";  // the file of the log being written
bool g_restart = true;               // the next entry starts a new log

// Opens the log: a new one in the active panel's directory, or the one being written.
int open_log(const char* active) {
  if (!g_restart) {
    // Whoever can write the directory could put a link in the log's place between entries.
    const int h = dos_open(g_log, DOS_OPEN_RW | DOS_OPEN_NO_LINK);
    if (h >= 0) dos_seek(h, 0, DOS_SEEK_END);
    return h;
  }
  // A log that could not be started stays due, so the next entry tries again.
  if (active == nullptr || !*active) return -1;
  char path[sizeof g_log];
  std::snprintf(path, sizeof path, "%s", active);
  if (path_append(path, "QX.TRC") != 0) return -1;
  const int h = dos_create(path, 0);
  if (h < 0) return h;
  std::memcpy(g_log, path, sizeof g_log);
  static constexpr char kStart[] = "--- TRACE Started ---";
  dos_write(h, kStart, sizeof kStart - 1);
  return h;
}

}  // namespace

void trace_bind(const uint32_t* state) { g_state = state; }

void trace_set_path_source(const char* (*active_path)()) { g_path_source = active_path; }

void trace(const char* name) {
  if (g_state == nullptr || (*g_state & ST_TRACE) == 0) {
    g_restart = true;
    return;
  }
  const char* active = g_path_source != nullptr ? g_path_source() : nullptr;
  const int h = open_log(active);
  if (h < 0) return;
  std::string entry = "\n";
  entry += name != nullptr ? name : "";
  entry += "  (path=";
  entry += active != nullptr ? active : "";
  entry += ')';
  dos_write(h, entry.data(), static_cast<int>(entry.size()));
  dos_close(h);
  g_restart = false;
}
