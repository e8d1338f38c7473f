#include "trace.h"

#include <cstdio>
#include <string>

#include "host_files.h"
#include "settings.h"

namespace {

const uint32_t* g_state = nullptr;
std::string g_dir;
const char* (*g_path_source)() = nullptr;
std::string g_log;     // the file of the log being written
bool g_restart = true;  // the next entry starts a new log

}  // namespace

void trace_bind(const uint32_t* state) { g_state = state; }

void trace_set_dir(const char* host_dir) { g_dir = host_dir != nullptr ? host_dir : ""; }

void trace_set_path_source(const char* (*active_path)()) { g_path_source = active_path; }

void trace(const char* name) {
  if (g_state == nullptr || (*g_state & ST_TRACE) == 0) {
    g_restart = true;
    return;
  }
  std::string text;
  if (g_restart) {
    // A log that could not be started stays due, so the next entry tries again.
    if (g_dir.empty()) return;
    g_log = g_dir;
    if (g_log.back() != '/') g_log += '/';
    g_log += "QX.TRC";
    text = "--- TRACE Started ---";
  }
  const char* path = g_path_source != nullptr ? g_path_source() : nullptr;
  text += "\n";
  text += name != nullptr ? name : "";
  text += "  (path=";
  text += path != nullptr ? path : "";
  text += ")";
  if (host_write_text(g_log.c_str(), text, !g_restart) != 0) return;
  g_restart = false;
}
