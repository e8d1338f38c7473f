// F3 and F4: viewing and editing the file under the cursor (or a typed one) with the built-in
// viewer and editor, and the directory description of an info panel.
#pragma once

void cmd_view_file();       // F3
void cmd_view_named();      // Shift-F3
void cmd_view_builtin();    // Alt-F3
void cmd_edit_file();       // F4
void cmd_edit_named();      // Shift-F4
void cmd_edit_other();      // Alt-F4: the editor F4 does not use
void cmd_edit_other_named();  // Alt-Shift-F4
// The description file of the directory an info panel describes, in the lower part of that
// panel (F4 or a click there).
void edit_description();
