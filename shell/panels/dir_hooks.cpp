#include "dir_hooks.h"

#include <cstring>

#include "dos.h"
#include "file_table.h"
#include "panel.h"
#include "panels.h"
#include "settings.h"

namespace {

// The directory last examined, whose dirclose.bat is due when it is left.
struct HookWatch {
  const Panel* panel = nullptr;
  char path[80] = {};
};
HookWatch g_watch;

bool same_path(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return *a == *b;
}

void copy_text(char* to, size_t size, const char* from) {
  size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  to[n] = 0;
}

// A hook runs only when it is the user's own: a script someone else wrote, or could have
// changed, would run with the rights of whoever enters the directory. One that is not is
// passed over as if absent, and the mini status line says so.
bool hook_trusted(Panel& p, const char* dir, const char* name) {
  char path[sizeof settings.command_queue[0]];
  copy_text(path, sizeof path, dir);
  if (path_append(path, name) != 0) return false;
  const int trust = dos_file_trust(path);
  if (trust > 0) panel_note_passed_over(p, name, trust);
  return trust == 0;
}

void schedule(const char* command) {
  char* slot = reinterpret_cast<char*>(settings.command_queue[0]);
  copy_text(slot, sizeof settings.command_queue[0], command);
  settings.command_line[0] = 0;
  settings.state |= ST_RUN_QUEUE;
  settings.options |= OPT_HOOK_PENDING;
}

}  // namespace

void directory_hooks_reset() { g_watch = {}; }

bool directory_hooks() {
  Panel* p = active_panel();
  if (!p) return false;
  const char* dir = p->path;
  bool queued = false;
  // A new process knows no watched directory: a pending bit that came in with the block has
  // no path to run.
  if (!g_watch.panel) settings.state &= ~ST_DIRCLOSE_PENDING;
  if ((settings.state & ST_DIRCLOSE_PENDING) &&
      (p != g_watch.panel || !same_path(dir, g_watch.path))) {
    settings.state &= ~ST_DIRCLOSE_PENDING;
    char command[sizeof settings.command_queue[0]];
    copy_text(command, sizeof command, g_watch.path);
    // A path too long for the slot cannot be named: nothing is run rather than a wrong file.
    // The file may have changed hands since the directory was entered: looked at again.
    if (path_append(command, "dirclose.bat") == 0 && dos_file_trust(command) == 0) {
      schedule(command);
      queued = true;
    }
  } else {
    settings.state &= ~ST_DIROPEN_FOUND;
    if (settings.options & OPT_HOOK_PENDING) {
      settings.options &= ~OPT_HOOK_PENDING;
    } else {
      const FileEntry* files = panel_files(*p);
      int count = panel_file_count(*p);
      for (int i = 0; files && i < count; ++i) {
        if (same_path(files[i].name, "diropen.bat") && hook_trusted(*p, dir, "DIROPEN.BAT"))
          settings.state |= ST_DIROPEN_FOUND;
        if (same_path(files[i].name, "dirclose.bat") && hook_trusted(*p, dir, "DIRCLOSE.BAT"))
          settings.state |= ST_DIRCLOSE_PENDING;
      }
      if (count > 0) {
        g_watch.panel = p;
        copy_text(g_watch.path, sizeof g_watch.path, dir);
      }
      if ((settings.state & ST_DIROPEN_FOUND) && !same_path(dir, p->hook_dir)) {
        schedule("diropen.bat");
        queued = true;
      }
    }
  }
  copy_text(p->hook_dir, sizeof p->hook_dir, dir);
  return queued;
}
