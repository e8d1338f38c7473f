// What the panels need of the layers above them: the disk-error dialog and directory sizes.
// Every hook left null does nothing, except where its default is named.
#pragma once
#include <cstdint>

#include "panel.h"

struct PanelHooks {
  // The disk-error dialog for a panel whose drive failed: 1 to try again. Null: give up.
  int (*disk_retry_dialog)(Panel& p) = nullptr;
  // The sizes of the subdirectories of a panel that was just read.
  void (*dir_sizes)(Panel& p) = nullptr;
};
extern PanelHooks panel_hooks;
