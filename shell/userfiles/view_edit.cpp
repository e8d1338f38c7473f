#include "view_edit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ask.h"
#include "macros.h"
#include "viewers.h"
#include "commands.h"
#include "editor.h"
#include "help_setup.h"
#include "messages.h"
#include "panel_commands.h"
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
  if (!p || !(p->flags & PF_FILE_LIST) || current_entry_of(p, &e) != 0 || e.directory)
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

void view(int mode) {
  Panel* p = active_panel();
  // A copy: a viewer may have the file tables released before it runs.
  std::string name = current_file(p);
  if (mode == 1 || name.empty()) name = ask_name(MSG_VIEW_FILE, MSG_VIEW_THE_FILE, name);
  if (name.empty()) return;
  const std::string path = path_of(p, name);
  if (run_viewer(path, p ? p->path : "", mode)) return;
  show_file(path, TE_READ_ONLY, p);
}

// The editor command of the settings; when they name none, the user's editor of the
// environment ($VISUAL, else $EDITOR) with the file. "" when there is neither.
std::string editor_command() {
  const size_t n = strnlen(settings.external_editor, sizeof settings.external_editor);
  std::string command(settings.external_editor, n);
  if (command.find_first_not_of(' ') != std::string::npos) return command;
  std::string editor;
  for (const char* var : {"VISUAL", "EDITOR"})
    if (dos_getenv(var, editor) > 0 && editor.find_first_not_of(' ') != std::string::npos)
      return editor + " !.!";
  return "";
}

// The editor command for a file; no command does nothing.
void external_edit(const Panel* p, const std::string& name) {
  std::string line;
  if (expand_macros(p, name, editor_command(), line, CMD_MAX) != MACRO_OK) {
    refuse_command(MSG_COMMAND_DOES_NOT_FIT);
    return;
  }
  if (line.find_first_not_of(' ') == std::string::npos) return;
  cmd_set_text(line);
  settings.state |= ST_RUN_COMMAND;
}

void edit(bool ask, bool other) {
  Panel* p = active_panel();
  if (!ask && p && p->view_mode == VIEW_INFO) return edit_description();
  std::string name = current_file(p);
  if (ask || !(settings.options & OPT_PANELS_ON)) {
    name = ask_name(MSG_EDIT, MSG_EDIT_THE_FILE, name);
    if (name.empty()) return;
    settings.state |= ST_REDRAW_ALL | ST_REREAD;
  } else if (name.empty()) {
    return;
  }
  if (((settings.options & OPT_EXTERNAL_EDITOR) != 0) != other) {
    external_edit(p, name);
    return;
  }
  show_file(path_of(p, name), 0, p);
}

}  // namespace

void cmd_view_file() { view(0); }
void cmd_view_named() { view(1); }
void cmd_view_builtin() { view(2); }
void cmd_edit_file() { edit(false, false); }
void cmd_edit_named() { edit(true, false); }
void cmd_edit_other() { edit(false, true); }
void cmd_edit_other_named() { edit(true, true); }

void edit_description() {
  Panel* p = active_panel();
  if (!p || p->view_mode != VIEW_INFO) return;
  const Panel* d = described_panel(*p);
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", d ? d->path : p->path);
  if (path_append(path, "dirinfo") != 0) return;
  show_file(path, TE_DESCRIPTION, p);
}
