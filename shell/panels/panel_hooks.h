// What the panels need of subsystems that come later: the tree and quick views, directory
// sizes, the disk-error dialog, the menu bar and the command line. Every hook left null does
// nothing, except where its default is named.
#pragma once
#include <cstdint>

#include "panel.h"

struct PanelHooks {
  // The disk-error dialog for a panel whose drive failed: 1 to try again. Null: give up.
  int (*disk_retry_dialog)(Panel& p) = nullptr;
  // The tree and quick views of a panel; draw_only when the panel is not the active one.
  void (*tree_panel)(Panel& p, bool draw_only) = nullptr;
  void (*quick_view)(Panel& p, bool draw_only) = nullptr;
  // A quick view that follows this panel shows its new current entry.
  void (*quick_view_follow)(Panel& p) = nullptr;
  // The tree data follows a view change; released with all file tables.
  void (*tree_refresh)(Panel& p) = nullptr;
  void (*tree_release)() = nullptr;
  // The sizes of the subdirectories of a panel that was just read.
  void (*dir_sizes)(Panel& p) = nullptr;
  // The menu bar line, when it is always visible.
  void (*draw_menu_bar)() = nullptr;
  // The command line row with (full) or without its prompt. Null: the active panel's path,
  // ">" and the command text.
  void (*draw_command_line)(bool full) = nullptr;
  // Types one character into the command line.
  void (*command_insert)(uint8_t c) = nullptr;
  // No memory for a file table or a marked-names list, after every table was released.
  // Null: the program ends with exit code 99.
  void (*out_of_memory)() = nullptr;
};
extern PanelHooks panel_hooks;
