#include "view_edit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ask.h"
#include "commands.h"
#include "editor.h"
#include "help_setup.h"
#include "messages.h"
#include "panels.h"
#include "panel.h"
#include "dos.h"
#include "settings.h"

namespace {

// The one call of the built-in viewer and editor; viewers and editors of other kinds go in
// front of it.
void show_file(const std::string& path, int mode, const Panel* panel) {
  // F1 in the editor is the editor's help.
  {
    HelpKeyword help("EDITOR");
    run_text_editor(path.c_str(), mode, panel ? &panel->window : nullptr);
  }
  settings.state |= ST_REDRAW_ALL | ST_REREAD;
}

// The current entry of the active panel when it is a file, else "".
std::string current_file(const Panel* p) {
  CmdEntry e{};
  if (!p || !(p->flags & PF_FILE_LIST) || !command_hooks.current_entry ||
      command_hooks.current_entry(p, &e) != 0 || e.directory)
    return {};
  return e.name;
}

// A name as typed: a full path, a path from the drive's root, or a name in the panel's
// directory.
std::string path_of(const Panel* p, const std::string& name) {
  if (name.find(':') != std::string::npos || !p) return name;
  std::string dir(p->path);
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return dir.substr(0, 2) + name;
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + name;
}

// Asks for a name, pre-filled with the current file; "" when cancelled or empty.
std::string ask_name(int title, int prompt, const std::string& initial) {
  char text[80];
  std::snprintf(text, sizeof text, "%s", initial.c_str());
  if (ask_line(message_text(title), message_text(prompt), text, sizeof text) < 1) return {};
  return text;
}

void view(bool ask) {
  Panel* p = active_panel();
  std::string name = current_file(p);
  if (ask || name.empty()) name = ask_name(117, 118, name);
  if (name.empty()) return;
  show_file(path_of(p, name), TE_READ_ONLY, p);
}

void edit(bool ask) {
  Panel* p = active_panel();
  if (!ask && p && p->view_mode == VIEW_INFO) return edit_description();
  std::string name = current_file(p);
  if (ask || !(settings.options & OPT_PANELS_ON)) {
    name = ask_name(110, 112, name);
    if (name.empty()) return;
  } else if (name.empty()) {
    return;
  }
  show_file(path_of(p, name), 0, p);
}

}  // namespace

void cmd_view_file() { view(false); }
void cmd_view_named() { view(true); }
void cmd_edit_file() { edit(false); }
void cmd_edit_named() { edit(true); }

void edit_description() {
  Panel* p = active_panel();
  if (!p || p->view_mode != VIEW_INFO) return;
  const Panel* d = described_panel(*p);
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", d ? d->path : p->path);
  if (path_append(path, "dirinfo") != 0) return;
  show_file(path, TE_DESCRIPTION, p);
}
