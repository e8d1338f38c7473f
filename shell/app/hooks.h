// Every hook of every layer is filled in here and nowhere else (the layer check fails on a
// hook assigned in any other file of the program; tests assign them as their seams). A hook
// is kept only where a lower layer needs an answer it cannot have by a direct call:
//
// settings_hooks (model), the settings before the disk services and the dialogs start, and
// the test seam of the settings' tests:
//   current_drive, current_dir, system_version  the disk services' answers, with harmless
//                                               defaults for settings read before start
//   notice, ask_confirm, save_failed            the dialogs of a save; the tests answer them
// ui_hooks (ui), the toolkit at the bottom asking the layers above it:
//   no_explode, colours                         the settings' options and block colours
//   message                                     the catalogue in the current language
//   push_help_topic, pop_help_topic, help_for   context help, the top layer
// panel_hooks (panels):
//   disk_retry_dialog                           the disk-error dialog of the file operations
//   dir_sizes                                   the directory walk of the file operations
// command_hooks (commands):
//   start_program                               the host program start; the tests' seam for
//                                               programs run directly
//
// The tree and the quick view are not hooks: the tree layer registers them with the panels as
// the records of their view modes (tree_register_views).
#pragma once
#include <string>
#include <vector>

// The settings', the toolkit's, the catalogue's and the trace log's hooks, and the disk
// services started.
void install_shell_hooks();
// The panels' and the command line's hooks, filled with the pieces of the other subsystems.
void install_panel_wiring();
// Both, as the program does at start.
void install_hooks();
// The hooks still null, as "table.hook": none once install_hooks has run.
std::vector<std::string> empty_hooks();
