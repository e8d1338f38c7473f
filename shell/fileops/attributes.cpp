// Ctrl-A: the read-only, archive, hidden and system bits of the current file, or of the
// marked files, as check boxes, written back to the files.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ask.h"
#include "dialog.h"
#include "fileops.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "settings.h"

namespace {

// In the order of the boxes; their texts are the dialog's own labels in both languages.
constexpr std::array<uint8_t, 4> kBits = {DOS_A_RDONLY, DOS_A_ARCHIVE, DOS_A_HIDDEN, DOS_A_SYSTEM};
constexpr const char* kLabels[] = {"Read only", "Archive", "Hidden", "System", nullptr};
constexpr uint8_t kEdited = DOS_A_RDONLY | DOS_A_ARCHIVE | DOS_A_HIDDEN | DOS_A_SYSTEM;

bool is_dir_row(const FileEntry& e) { return (e.attr & DOS_A_DIR) || e.name[0] == '.'; }

bool marked_any(const Panel& p) {
  const FileEntry* files = panel_files(p);
  for (int i = 0; i < panel_file_count(p); ++i)
    if (files[i].flags & FE_MARKED) return true;
  return false;
}

// The files the command acts on: the marked ones (directories among them are passed over),
// or the current one when nothing is marked.
std::vector<FileEntry*> chosen_files(Panel& p) {
  std::vector<FileEntry*> out;
  FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  for (int i = 0; i < n; ++i)
    if ((files[i].flags & FE_MARKED) && !is_dir_row(files[i])) out.push_back(&files[i]);
  const int current = panel_current(p);
  if (!marked_any(p) && current >= 0 && current < n && !is_dir_row(files[current]))
    out.push_back(&files[current]);
  return out;
}

// The dialog over the boxes `checked` (one byte per box); true when confirmed with Set.
bool attribute_dialog(const Panel& p, const std::string& what, uint8_t (&checked)[4]) {
  const char* prompt = message_text(MSG_CHANGE_FILE_ATTRIBUTES_FOR);
  WindowSpec box = message_window(FRAME_DOUBLE, message_text(MSG_ATTRIBUTES));
  box.top = box_coord(p.window.top + 2);
  box.bottom = box_coord(p.window.top + 13);
  box.left = box_coord(p.window.left + 4);
  // Wide enough for the prompt and the name, which the frame would otherwise cut.
  const int inner = static_cast<int>(std::max(std::strlen(prompt), what.size())) + 2;
  box.right = box_coord(p.window.left + 4 + std::max(25, inner + 1));

  DialogControl label{}, name{}, group{}, buttons{};
  label.type = name.type = DC_LABEL;
  label.data.label = prompt;
  label.row = 1;
  label.column = 2;
  name.data.label = what.c_str();
  name.row = 2;
  name.column = static_cast<uint8_t>((box.right - box.left + 1 - static_cast<int>(what.size())) / 2);
  ChoiceGroup choice{FRAME_SINGLE, message_text(MSG_SET_RESET), checked, kLabels};
  group.type = DC_CHECK;
  group.data.group = &choice;
  group.row = 4;
  group.column = 4;
  buttons.type = DC_BUTTONS;
  buttons.data.label = message_text(MSG_SET_CANCEL);
  buttons.row = 10;
  buttons.column = 2;
  for (DialogControl* c : {&label, &name, &group, &buttons}) {
    c->normal_bg = box.body_bg;
    c->normal_fg = box.body_fg;
  }
  // The boxes are the one control with the focus: Enter there is Set.
  DialogControl* controls[] = {&label, &name, &buttons, &group, nullptr};
  if (win_open(SAVE_WHOLE, &box) != 0) return false;
  WindowSpec shown = box;
  shown.flags = WF_ON_SCREEN;
  const int r = run_dialog(&shown, controls, DF_IGNORE_KEYS);
  win_close();
  return r == 0;
}

void show_failure(int message, const char* name) {
  std::string text = message_text(message);
  text += "@\"";
  text += name;
  text += '"';
  msg_box(&alert_spec, text.c_str(), message_text(MSG_OK_BUTTON), MB_ERROR);
}

}  // namespace

int change_attributes(const char* dir, FileEntry& entry, uint8_t set, uint8_t clear) {
  char path[DOS_PATH_BUF + 14];
  std::snprintf(path, sizeof path, "%s", dir);
  if (path_append(path, entry.name) != 0) return -DOS_E_PATH_TOO_LONG;
  const int now = dos_get_attr(path);
  if (now < 0) return now;
  const uint8_t want = static_cast<uint8_t>((now & ~clear) | set);
  const int r = want == now ? 0 : dos_set_attr(path, want);
  // What the file has now, whatever the write managed.
  const int back = dos_get_attr(path);
  if (back >= 0) entry.attr = static_cast<uint8_t>(back);
  return r;
}

int edit_attributes(Panel* panel) {
  if (!panel || !(panel->flags & PF_FILE_LIST)) return 0;
  std::vector<FileEntry*> files = chosen_files(*panel);
  if (files.empty()) return 0;
  // A group shows the bits all its files share; only the boxes the user changes are applied.
  uint8_t common = kEdited;
  for (FileEntry* e : files) {
    char path[DOS_PATH_BUF + 14];
    std::snprintf(path, sizeof path, "%s", panel->path);
    const int a = path_append(path, e->name) == 0 ? dos_get_attr(path) : -1;
    if (a < 0) return 0;
    common &= static_cast<uint8_t>(a);
  }
  uint8_t checked[4];
  for (size_t i = 0; i < kBits.size(); ++i) checked[i] = (common & kBits[i]) ? 1 : 0;
  std::string what = files.size() == 1 ? "\"" + std::string(files[0]->name) + "\""
                                       : selection_counts(static_cast<int>(files.size()), 0);
  if (!attribute_dialog(*panel, what, checked)) return 0;
  uint8_t boxes = 0;
  for (size_t i = 0; i < kBits.size(); ++i)
    if (checked[i]) boxes |= kBits[i];
  const uint8_t changed = files.size() == 1 ? kEdited : static_cast<uint8_t>(boxes ^ common);
  const uint8_t set = boxes & changed;
  const uint8_t clear = static_cast<uint8_t>(~boxes & changed);

  int failure = 0;
  const char* failed_name = nullptr;
  for (FileEntry* e : files) {
    disk_error_clear();
    const int r = change_attributes(panel->path, *e, set, clear);
    // A critical error has had its own question already.
    if (r < 0 && !disk_error_happened() && r != -DOS_E_FAIL_CRITICAL && !failure) {
      failure = r;
      failed_name = e->name;
    }
  }
  if (failure)
    show_failure(failure == -DOS_E_NOT_SUPPORTED ? MSG_DISK_KEEPS_ONLY_READ_ONLY
                                                 : MSG_UNABLE_TO_CHANGE_ATTRIBUTES,
                 failed_name);

  char current[sizeof FileEntry::name] = {};
  const int at = panel_current(*panel);
  if (at >= 0) std::memcpy(current, panel_files(*panel)[at].name, sizeof current);
  panel_sort(*panel);
  const int n = panel_file_count(*panel);
  for (int i = 0; i < n; ++i)
    if (std::strcmp(panel_files(*panel)[i].name, current) == 0) panel_set_current(*panel, i);
  panel->flags |= PF_REDRAW;
  return files.size() == 1 && !marked_any(*panel) ? 1 : 2;
}
