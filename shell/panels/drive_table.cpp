// The table of existing drives, probed once per pass.
#include <algorithm>
#include <cstring>

#include "panels.h"
#include "settings.h"

namespace {

// Probing an empty drive must ask nothing.
int fail_every_error(int, int, bool) { return DOS_CRIT_FAIL; }

}  // namespace

void probe_drives() {
  const int diskettes = dos_diskette_drives();
  const int current = dos_get_drive();
  const int letters = std::min<int>(dos_set_drive(current), sizeof settings.drive_table);
  DosCriticalHook previous = dos_set_critical_hook(fail_every_error);
  std::memset(settings.drive_table, 0, sizeof settings.drive_table);
  for (int i = 0; i < letters; ++i) {
    if (i == 1 && diskettes == 1) continue;  // a single diskette drive answers as B too
    dos_set_drive(i);
    settings.drive_table[i] = dos_get_drive() == i;
  }
  dos_set_critical_hook(previous);
  dos_set_drive(current);
}
