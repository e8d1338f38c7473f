// Delete: one entry with everything below it, the marked rows of a panel, a typed name.
#include <cstdio>
#include <cstring>
#include <string>

#include "ask.h"
#include "cp866.h"
#include "dos.h"
#include "fileops.h"
#include "walk.h"
#include "messages.h"
#include "msg_box.h"
#include "settings.h"
#include "tree.h"

// Deletes entries and gathers the outcome of a whole run in delete_flags, which each public delete
// of a panel's rows, of a typed name or without questions resets first. delete_entry builds the
// path, may ask, and hands over to delete_file or delete_directory; the latter calls
// empty_directory, which comes back to both for what it lists. DF_ERROR or DF_CANCELLED stops
// everything still to come, while DF_ALL silences the questions about protected files and full
// directories. The status window opens with the first object worked on and must be closed by
// whoever started the run.
uint8_t delete_flags = 0;
bool delete_status_open = false;

namespace {

constexpr uint8_t kProtected = DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM;

void status(const std::string& text) {
  // Opened only here, so a run refused at its first question never shows the window.
  if (!delete_status_open) status_window(STATUS_OPEN, nullptr);
  delete_status_open = true;
  status_progress(text.c_str());
}

bool is_root(const std::string& path) {
  char full[DOS_PATH_BUF];
  if (dos_fullpath(path.empty() ? "." : path, full, sizeof full) < 0) return false;
  // A root in full is a drive letter, a colon and a backslash, three characters; "C:\A" already
  // has four. An empty path is looked up as the current directory, and one that cannot be resolved
  // does not count as a root.
  return std::strlen(full) == 3;
}

int delete_file(const std::string& path, const char* name, uint8_t& attr) {
  std::string text = std::string(message_text(MSG_DELETING_FILE)) + name;
  if (text.size() < 30) text.resize(30, ' ');
  status(text);
  if ((attr & kProtected) && !(delete_flags & DF_ALL)) {
    // One word is shown even when several bits are set: a file both hidden and read-only is called
    // HIDDEN.
    const char* kind = (attr & DOS_A_HIDDEN) ? "HIDDEN" : (attr & DOS_A_SYSTEM) ? "SYSTEM" : "READ ONLY";
    const std::string line1 = cp866_to_utf8(std::string(message_text(MSG_THE_FOLLOWING_FILE_IS_MARKED)) + kind);
    const std::string shown = dos_shown_name(path, name);
    const std::string line3 = cp866_to_utf8(message_text(MSG_DO_YOU_STILL_WISH_TO_DELETE));
    int a = ask_delete(message_text(MSG_DELETE), line1.c_str(), shown.c_str(), line3.c_str(), MB_HOST_TEXT);
    // No flag is set, so the run goes on with the next entry. The directory holding the file then
    // stays too, as its second tree_rmdir finds it not empty.
    if (a == 0) return 0;  // only this file is spared
    if (a == 2) delete_flags |= DF_ALL;
  }
  // DF_ALL skips the question but not this step. The bits are cleared in the caller's attr as
  // well, since it is passed by reference.
  if (attr & kProtected) {
    attr &= static_cast<uint8_t>(~kProtected);
    dos_set_attr(path, attr);
  }
  int r = dos_delete(path);
  // Listed by name alone, a read-only file shows what it is only when it refuses to go.
  if (r == -DOS_E_ACCESS_DENIED && !(attr & kProtected) && (delete_flags & DF_ALL)) {
    // The attributes are read afresh because the listed ones lack the bit. Only a read-only file
    // gets a second try; any other refusal falls through to DF_ERROR.
    const int now = dos_get_attr(path);
    if (now >= 0 && (now & DOS_A_RDONLY) && !(now & DOS_A_DIR)) {
      dos_set_attr(path, static_cast<uint8_t>(now & ~kProtected));
      r = dos_delete(path);
    }
  }
  if (r != 0) {
    delete_flags |= DF_ERROR;
    return -1;
  }
  delete_flags |= DF_DELETED;
  return 0;
}

// What lies past the path limit cannot be listed: what was reached goes, and the user is told
// once where the rest stays.
void too_deep(const std::string& path) {
  // The flag lasts for the run, so many deep branches give one message.
  if (delete_flags & DF_TOO_DEEP) return;
  delete_flags |= DF_TOO_DEEP;
  // The directory that holds the path is named: "C:\A\B" gives "C:\A". For "C:\A" only "C:" is
  // left, and the next line makes it the root "C:\".
  std::string dir = path.substr(0, path.rfind('\\'));
  if (dir.size() == 2) dir += '\\';
  const std::string text = std::string(message_text(MSG_PATH_TOO_LONG)) + "@" + dir;
  msg_box(&alert_spec, text.c_str(), message_text(MSG_OK_BUTTON), 0);
}

// Declared ahead because it and empty_directory call each other.
int delete_directory(const std::string& path, const char* name);

// Deletes every entry of a directory; subdirectories go through their own delete_directory,
// with their own questions. Entries that stay (spared or failed) are not visited again.
void empty_directory(const std::string& path) {
  // Needs a path that is not empty, which delete_entry makes sure of.
  std::string prefix = path;
  if (prefix.back() != '\\') prefix += '\\';
  const std::string pattern = prefix + "*.*";
  // With nothing left to ask, files are listed by name alone: a delete needs no more.
  const uint8_t names = (delete_flags & DF_ALL) ? DOS_FIND_NAMES : 0;
  DosFind f;
  int r = dos_find_entries(pattern, DOS_A_ALL | names, f);
  if (r == -DOS_E_PATH_TOO_LONG) return too_deep(path);
  for (; r == 0; r = dos_find_next(f)) {
    // Without the test for a dot, the entries "." and ".." would lead the delete back into the
    // same directory and up into its parent.
    if ((f.attr & DOS_A_VOLUME) || f.name[0] == '.') continue;
    // An entry listed inside a directory is never a drive's root: no need to ask.
    uint8_t attr = f.attr;
    const std::string entry = prefix + f.name;
    if (attr & DOS_A_DIR)
      delete_directory(entry, f.name);
    else
      delete_file(entry, f.name, attr);
    if (delete_flags & (DF_ERROR | DF_CANCELLED)) return;
  }
}

// Tries the removal first, so an empty directory goes without a question. A return of -1 without
// DF_ERROR means that something below was spared or out of reach, and the run may go on with its
// neighbours.
int delete_directory(const std::string& path, const char* name) {
  status(std::string(message_text(MSG_DELETING_DIRECTORY)) + name);
  // At most two rounds: the first finds the directory full and empties it, the second removes it
  // or gives up.
  for (bool emptied = false;; emptied = true) {
    int r = tree_rmdir(path.c_str());
    if (r == 0) {
      delete_flags |= DF_DELETED;
      return 0;
    }
    if (r == -DOS_E_PATH_TOO_LONG) {
      too_deep(path);
      return -1;
    }
    if (r != -DOS_E_DIR_NOT_EMPTY) {
      delete_flags |= DF_ERROR;
      return -1;
    }
    if (emptied) return -1;
    if (!(delete_flags & DF_ALL)) {
      const std::string line1 = cp866_to_utf8(message_text(MSG_SUBDIRECTORY_IS_NOT_EMPTY));
      const std::string line3 = cp866_to_utf8(message_text(MSG_DO_YOU_STILL_WISH_TO_DELETE));
      const std::string shown = dos_shown_name(path, name);
      int a = ask_delete(message_text(MSG_DELETE), line1.c_str(), shown.c_str(), line3.c_str(), MB_HOST_TEXT);
      if (a == 0) {
        // Unlike sparing one file, refusing a full directory ends the whole run: empty_directory
        // and delete_entry both look at this flag.
        delete_flags |= DF_CANCELLED;
        return 0;
      }
      if (a == 2) delete_flags |= DF_ALL;
    }
    empty_directory(path);
    if (delete_flags & (DF_ERROR | DF_CANCELLED)) return -1;
  }
}

void finish(char drive) {
  if (delete_status_open) status_window(STATUS_CLOSE, nullptr);
  delete_status_open = false;
  if (delete_flags & DF_DELETED) reread_drive_panels(drive);
}

void set_land_on(Panel* panel, const char* name) {
  std::snprintf(panel->land_on, sizeof panel->land_on, "%s", name ? name : "");
}

}  // namespace

int delete_entry(const char* dir, const char* name, uint8_t& attr, bool confirm) {
  if (!dir) dir = "";
  if (!name) name = "";
  // Rows still waiting after an error or a cancel pass through here and do nothing, so the loop in
  // delete_rows needs no test of its own.
  if (name[0] == '.' || (delete_flags & (DF_ERROR | DF_CANCELLED))) return 0;
  std::string path = dir;
  // An empty dir leaves the name relative to the current directory; an empty name leaves dir as
  // the whole path, which delete_by_name uses.
  if (!path.empty() && name[0] && path.back() != '\\') path += '\\';
  path += name;
  // However it was named, a whole drive is never deleted.
  if (path.empty() || is_root(path)) return -1;
  const char* shown = name[0] ? name : dir;
  if (confirm) {
    // The name as the user knows it: its host name, when the short one is not just its case.
    const std::string named = name[0] ? dos_shown_name(path, name) : cp866_to_utf8(dir);
    const std::string text = cp866_to_utf8(message_text(MSG_DO_YOU_WISH_TO_DELETE)) + named + "' ?";
    int a = ask_confirm(message_text(MSG_DELETE), text.c_str(), message_text(MSG_DELETE_CANCEL), MB_HOST_TEXT);
    // Only 1 goes on. Any other answer is returned with no flag set, so finish sees nothing
    // deleted.
    if (a != 1) return a;
  }
  if (attr & DOS_A_DIR) return delete_directory(path, shown);
  return delete_file(path, shown, attr);
}

std::string selection_counts(int files, int dirs) {
  std::string s;
  if (files) s += std::to_string(files) + message_text(MSG_FILES_SELECTED);
  if (files && dirs) s += message_text(MSG_AND);
  if (dirs) s += std::to_string(dirs) + message_text(MSG_DIRECTORIES);
  return s;
}

// Starting with DF_ALL keeps the delete questions away. The result says only that DF_ERROR was not
// set: a name beginning with a dot is passed over by delete_entry and still gives true.
bool delete_quietly(const char* dir, const char* name, uint8_t attr) {
  delete_flags = DF_ALL;
  delete_status_open = false;
  delete_entry(dir, name, attr, false);
  if (delete_status_open) status_window(STATUS_CLOSE, nullptr);
  delete_status_open = false;
  return !(delete_flags & DF_ERROR);
}

// Marked rows take precedence, and current counts only when no usable row is marked. The return
// value is the set of flags, 0 when the user backs out at the first question.
int delete_rows(Panel* panel, std::span<DeleteRow> rows, int current) {
  delete_flags = 0;
  delete_status_open = false;
  if (!panel) return 0;
  const char drive = panel->path[0];
  int files = 0, dirs = 0;
  // The same test as in the loop below, so the counts shown to the user match the rows that are
  // tried.
  for (const DeleteRow& r : rows)
    if (r.marked && r.name && r.name[0] != '.') ++((r.attr & DOS_A_DIR) ? dirs : files);
  if (files + dirs > 0) {
    std::string counts = selection_counts(files, dirs);
    std::string text = std::string(message_text(MSG_YOU_HAVE_SELECTED)) + counts;
    if (ask_confirm(message_text(MSG_DELETE), text.c_str(), message_text(MSG_DELETE_CANCEL)) != 1)
      return delete_flags;
    std::string line2 = counts + message_text(MSG_FROM);
    int a = ask_delete(message_text(MSG_DELETE), message_text(MSG_YOU_ARE_DELETING), line2.c_str(),
                       panel->path);
    if (a == 0) return delete_flags;
    if (a == 2) delete_flags |= DF_ALL;
    for (DeleteRow& r : rows) {
      if (!r.marked || !r.name || r.name[0] == '.') continue;
      delete_entry(panel->path, r.name, r.attr, false);
      panel->land_on[0] = 0;
    }
  } else if (current >= 0 && current < static_cast<int>(rows.size()) && rows[current].name &&
             rows[current].name[0] != '.') {
    const int n = static_cast<int>(rows.size());
    // The row to land on is the one after, or the one before at the end of the list: with five
    // rows, current 4 gives 3. A single row gives -1 and no landing name.
    int next = current + 1 < n ? current + 1 : current > 0 ? current - 1 : -1;
    delete_entry(panel->path, rows[current].name, rows[current].attr, true);
    if ((delete_flags & DF_DELETED) && next >= 0) set_land_on(panel, rows[next].name);
  }
  finish(drive);
  return delete_flags;
}

int delete_by_name(Panel* panel, const char* prefill) {
  delete_flags = 0;
  delete_status_open = false;
  if (!panel) return 0;
  char drive = panel->path[0];
  char text[65];
  // Asks again only for a plain name of more than 12 characters, the most that eight, a dot and
  // three allow; each round starts from the prefill again.
  for (;;) {
    std::snprintf(text, sizeof text, "%s", prefill ? prefill : "");
    if (ask_line(message_text(MSG_DELETE), message_text(MSG_DELETE_THE_FILE), text, sizeof text) <
        1)
      return delete_flags;
    int attr = dos_get_attr(text);
    if (attr < 0) return delete_flags;  // no such file or directory: nothing to say
    uint8_t a = static_cast<uint8_t>(attr);
    if (std::strpbrk(text, "\\:")) {
      // The question names the object as the system sees it, not as it was typed.
      char full[DOS_PATH_BUF];
      if (dos_fullpath(text, full, sizeof full) < 0) return delete_flags;
      delete_entry(full, "", a, true);
      // The panels reread are those of the drive that was typed. A path without a drive letter
      // keeps the panel's own.
      if (text[1] == ':') drive = text[0];
    } else if (std::strlen(text) > 12) {
      continue;
    } else {
      delete_entry("", text, a, true);
    }
    break;
  }
  finish(drive);
  return delete_flags;
}

// Returns 0 when the directory was made, -1 without a panel or a name, and -2 after telling the
// user that it could not be made.
int make_directory(Panel* panel) {
  delete_flags = 0;
  if (!panel) return -1;
  char drive = panel->path[0];
  char name[65] = "";
  if (ask_line(message_text(MSG_CREATE_DIRECTORY), message_text(MSG_CREATE_THE_DIRECTORY), name,
               sizeof name) <= 0)
    return -1;
  if (tree_mkdir(name, DOS_NAME_TYPED) != 0) {
    msg_box(&alert_spec, message_text(MSG_UNABLE_TO_CREATE_DIRECTORY), message_text(MSG_OK_BUTTON),
            0);
    return -2;
  }
  if (name[1] == ':') drive = name[0];
  // Only a name of up to 12 characters is set as the row to land on; a longer one leaves land_on
  // as it was.
  if (std::strlen(name) < 13) set_land_on(panel, name);
  // The name may have been typed for another drive, whose panels are then the ones reread below,
  // so this panel is flagged on its own.
  panel->flags |= PF_REREAD | PF_REDRAW;
  reread_drive_panels(drive);
  return 0;
}
