// The Enter keys on the active panel: typed text goes to the command interpreter, a file to
// its association or, when it is a program, to the interpreter by its name; and the names of
// the current entry typed into the command line.
#include <cstring>
#include <string>
#include <string_view>

#include "associations.h"
#include "commands.h"
#include "input.h"
#include "panel_commands.h"
#include "panel_wiring.h"
#include "panels.h"
#include "settings.h"

namespace {

// `want` must be in lower case, as only ext is folded: 'E' (69) plus 32 is 'e' (101).
bool same_ext(std::string_view ext, const char* want) {
  if (ext.size() != std::strlen(want)) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != want[i]) return false;
  }
  return true;
}

bool program_extension(std::string_view ext) {
  for (const char* e : {"exe", "com", "btm", "bat"})
    if (same_ext(ext, e)) return true;
  return false;
}

// Alt wins when Shift is held as well.
char separator_of(uint16_t code) {
  if (code & EV_ALT) return '@';
  if (code & EV_SHIFT) return '#';
  return ':';
}

}  // namespace

// Typed text is run only for a plain Enter from the keyboard; in other cases the current entry is
// opened, a directory by the panel and a file by run_file.
void enter_key(Panel* panel, uint16_t code, bool from_key) {
  cmd_strip_leading_blanks();
  if (!cmd_is_empty() && from_key && code == EV_ENTER) {
    settings.state |= ST_RUN_COMMAND;
    return;
  }
  CmdEntry e{};
  if (!panel || !(settings.options & OPT_PANELS_ON) || current_entry_of(panel, &e) != 0) return;
  e.name[sizeof e.name - 1] = 0;
  if (e.directory) {
    panel_enter_named(panel, e.name);
    return;
  }
  run_file(panel, e, code);
}

void run_file(Panel* panel, const CmdEntry& entry, uint16_t code) {
  char name[sizeof entry.name];
  // A copy, because the dot is overwritten below while entry.name is still needed whole for the
  // command line.
  std::memcpy(name, entry.name, sizeof name);
  name[sizeof name - 1] = 0;
  char* dot = std::strrchr(name, '.');
  const char* ext = "";
  // "a.tar.gz" splits into "a.tar" and "gz"; ".profile" stays a name with an empty extension.
  if (dot && dot != name) {
    *dot = 0;
    ext = dot + 1;
  }
  // An association comes before running the file, so even a program can have one. With Alt or
  // Shift nothing else is tried.
  if (find_association(panel, name, ext, separator_of(code)) == 1) return;
  if (code != EV_ENTER || entry.directory) return;
  if (!program_extension(ext) && !entry.executable) return;
  cmd_set_text(entry_word(panel ? panel->path : "", entry.name, true));
  settings.state |= ST_RUN_COMMAND;
}

void cmd_insert_name() {
  Panel* p = active_panel();
  CmdEntry e{};
  if (!p || current_entry_of(p, &e) != 0) {
    settings.state |= ST_REDRAW_CMDLINE;
    return;
  }
  e.name[sizeof e.name - 1] = 0;
  std::string word = entry_word(p->path, e.name, false);
  // In overtype mode a blank would replace one more typed character.
  if (!(settings.options & OPT_OVERTYPE)) word += ' ';
  cmd_insert_text(word);
}

void cmd_escape() {
  // Asked before the clearing: the first Esc empties the line, and one on an empty line switches
  // the panels.
  const bool empty = cmd_is_empty();
  cmd_clear();
  if (empty) panels_on_off();
}
