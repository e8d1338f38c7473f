// What the panels need of the layers above them: the disk-error dialog, directory sizes and
// the answer to memory running out. Every hook left null does nothing, except where its
// default is named.
#pragma once
#include <cstdint>

#include "panel.h"

struct PanelHooks {
  // The disk-error dialog for a panel whose drive failed: 1 to try again. Null: give up.
  int (*disk_retry_dialog)(Panel& p) = nullptr;
  // The sizes of the subdirectories of a panel that was just read.
  void (*dir_sizes)(Panel& p) = nullptr;
  // No memory for a file table or a marked-names list, after every table was released.
  // Null: the program ends with exit code 99.
  void (*out_of_memory)() = nullptr;
};
extern PanelHooks panel_hooks;
