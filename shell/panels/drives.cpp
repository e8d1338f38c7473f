// The drive table and the drive box of a panel.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "messages.h"
#include "msg_box.h"
#include "panel_commands.h"
#include "panels.h"
#include "panels_internal.h"
#include "settings.h"

namespace {

constexpr int kDrives = 36;

// Probing an empty diskette drive asks nothing.
int fail_everything(int, int, bool) { return DOS_CRIT_FAIL; }

char drive_letter(int index) { return static_cast<char>('A' + index); }

}  // namespace

void probe_drives() {
  const int diskettes = dos_diskette_drives();
  const int current = dos_get_drive();
  const int logical = std::min(dos_set_drive(current), kDrives);
  const DosCriticalHook old = dos_set_critical_hook(fail_everything);
  std::memset(settings.drive_table, 0, sizeof settings.drive_table);
  for (int i = 0; i < logical; ++i) {
    if (i == 1 && diskettes == 1) continue;  // the phantom B of a single diskette drive
    dos_set_drive(i);
    settings.drive_table[i] = dos_get_drive() == i;
  }
  dos_set_critical_hook(old);
  dos_set_drive(current);
}

int drive_buttons(const Panel& p, char* out, int size, int* own) {
  int count = 0;
  for (int i = 0; i < kDrives; ++i) count += settings.drive_table[i] != 0;
  std::string text;
  if (own) *own = 0;
  int k = 0;
  for (int i = 0; i < kDrives; ++i) {
    if (!settings.drive_table[i]) continue;
    if (!text.empty()) text += '@';
    // The box pads each label by two columns: three-column buttons for more than six drives.
    if (count > 6) text += drive_letter(i);
    else (text += ' ', text += drive_letter(i)) += ' ';
    if (own && i == p.drive - 1) *own = k;
    ++k;
  }
  if (size > 0) std::snprintf(out, static_cast<size_t>(size), "%s", text.c_str());
  return count;
}

void choose_drive(Panel* pp) {
  Panel& p = pp ? *pp : *active_panel();
  char buttons[kDrives * 4 + 1];
  int own = 0;
  const int count = drive_buttons(p, buttons, sizeof buttons, &own);
  if (!count) return;
  const int width = count > 6 ? 3 : 4;
  const int needed = count * width + 9;
  WindowSpec style = plain_spec;
  spec_set_title(style, message_text(MSG_DRIVE_LETTER));
  // Over the panel when it is wide enough, else in the middle of the screen.
  auto place = [&](WindowSpec& s) {
    const int inner = p.window.right - p.window.left - 2;
    if (inner >= needed) {
      s.top = static_cast<uint8_t>(p.window.top + 3);
      s.left = static_cast<uint8_t>(p.window.left + (inner - needed) / 2 + 5);
    } else {
      s.top = s.left = 0;
    }
  };
  place(style);
  const int chosen =
      msg_box(&style, message_text(MSG_CHOOSE_DRIVE), buttons, MB_EXPLODE, own, place);
  if (chosen < 0) return;
  int drive = -1;
  for (int i = 0, k = 0; i < kDrives; ++i)
    if (settings.drive_table[i] && k++ == chosen) drive = i;
  if (drive < 0) return;
  if (!(p.flags & PF_FILE_LIST)) panel_set_view_mode(p, 
                                                        p.prev_view_mode <= VIEW_FULL ? int{p.prev_view_mode} : int{VIEW_BRIEF});
  settings.options &= ~OPT_DISK_ERROR;
  p.drive = static_cast<uint16_t>(drive + 1);
  p.path[0] = drive_letter(drive);
  dos_set_drive(drive);
  panel_take_current_dir(p);
  p.flags |= PF_ON | PF_REDRAW | PF_REREAD;
  p.flags &= ~PF_LABEL_KNOWN;
  panel_geometry();
  if (!(settings.options & OPT_DISK_ERROR)) panel_set_drive(p, drive);
  setup_auto_save();
  panel_views_refresh(p);
  volume_labels[panel_position(p)][0] = 0;
  boot_facts[panel_position(p)] = BootFacts{};
}
