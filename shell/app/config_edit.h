// Editing the shell's own files from the Commands menu, and the F4 editor choice.
#pragma once

enum { CONFIG_MENU = 0, CONFIG_EXTENSIONS = 1 };
// QX.MNU or QX.EXT, the main one or the one of the current directory, in the built-in editor.
void edit_config_file(int kind);
// The alarm file, through its own editor program; "Option not included" without it.
void edit_alarm_file();
// The "Editor..." dialog: built-in or external, and the external editor's command.
void choose_editor();
