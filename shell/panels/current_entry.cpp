/*
 * Copies the entry under a panel's cursor into a command's record; with no such entry it returns
 * -1 and leaves the record untouched.
 */
#include <cstring>
#include <string>

#include "commands.h"
#include "dos.h"
#include "panel_commands.h"
#include "panels.h"

int current_entry_of(const Panel* panel, CmdEntry* out) {
  if (!panel) return -1;
  int i = panel_current(*panel);
  const FileEntry* files = panel_files(*panel);
  if (i < 0 || !files || i >= panel_file_count(*panel)) return -1;
  const FileEntry& e = files[i];
  std::memset(out, 0, sizeof *out);
  // Stops one byte short, so the zero from the memset still ends the name.
  std::memcpy(out->name, e.name, sizeof out->name - 1);
  out->directory = e.attr & DOS_A_DIR;
  std::string path(panel->path);
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += e.name;
  out->executable = dos_host_runnable(path);
  return 0;
}
