#include "trace.h"

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kTraceBit = 0x2000;  // ST_TRACE of the state word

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
  if (g_state == nullptr || (*g_state & kTraceBit) == 0) {
    g_restart = true;
    return;
  }
  std::FILE* f = nullptr;
  if (g_restart) {
    // A log that could not be started stays due, so the next entry tries again.
    if (g_dir.empty()) return;
    g_log = g_dir;
    if (g_log.back() != '/') g_log += '/';
    g_log += "QX.TRC";
    f = std::fopen(g_log.c_str(), "w");
    if (f == nullptr) return;
    std::fputs("--- TRACE Started ---", f);
  } else {
    f = std::fopen(g_log.c_str(), "a");
    if (f == nullptr) return;
  }
  const char* path = g_path_source != nullptr ? g_path_source() : nullptr;
  std::fprintf(f, "\n%s  (path=%s)", name != nullptr ? name : "", path != nullptr ? path : "");
  std::fclose(f);
  g_restart = false;
}
