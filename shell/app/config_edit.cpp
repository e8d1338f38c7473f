/*
 * Dialogs for the files the shell lets the user edit, and for the choice of editor. The menu and
 * extension files go to the built-in text editor, the alarm file to a program of its own; both
 * ways end by asking for a full redraw in settings.state. The editor choice ends in the options
 * and the external command in settings, followed by a call to save them.
 */
#include "config_edit.h"

#include <string>
#include <vector>

#include "ask.h"
#include "commands.h"
#include "config_text.h"
#include "dialog.h"
#include "editor.h"
#include "help_setup.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "settings.h"
#include "viewers.h"

// Any kind other than CONFIG_MENU means the extension file. The answer is the button's position: 0
// takes the main file, 1 the local one, anything else leaves without editing.
void edit_config_file(int kind) {
  const char* file = kind == CONFIG_MENU ? "QX.MNU" : "QX.EXT";
  const char* title = message_text(kind == CONFIG_MENU ? MSG_USER_MENU_FILE : MSG_EXTENSION_FILE);
  HelpKeyword help(file);
  WindowSpec style = plain_spec;
  spec_set_title(style, title);
  const std::string text = std::string(message_text(MSG_DO_YOU_WISH_TO_EDIT)) + title;
  const int r = msg_box(&style, text.c_str(), message_text(MSG_MAIN_LOCAL_CANCEL), 0);
  std::string path;
  if (r == 0) {
    path = home_file(file);
    if (path.empty()) {
      say_not_found(file);
      return;
    }
  } else if (r == 1) {
    path = local_file(file);
    // The reread is asked for only here, since the local file belongs to the directory a panel may
    // be showing.
    settings.state |= ST_REREAD | ST_REDRAW_ALL;
  } else {
    return;
  }
  run_text_editor(path.c_str(), 0, nullptr);
  settings.state |= ST_REDRAW_ALL;
}

void edit_alarm_file() {
  const Panel* p = active_panel();
  // Without an active panel the search gets an empty directory instead of reading through a null
  // pointer.
  const std::string program = find_program("OMBRIX.EXE", p ? p->path : "", {"QX", "OMBVAR"});
  if (program.empty()) {
    msg_box(&alert_spec, message_text(MSG_OPTION_NOT_INCLUDED), message_text(MSG_OK_BUTTON), 0);
    return;
  }
  std::vector<std::string> args;
  if (settings.colour_scheme != SCHEME_COLOR) args.emplace_back("/BW");
  if (settings.options & OPT_RUSSIAN) args.emplace_back("/R");
  run_direct(program, args, program.c_str());
  settings.state |= ST_REDRAW_ALL;
}

void choose_editor() {
  const uint8_t* g = settings.global_colours;
  WindowSpec box = message_window(FRAME_DOUBLE, message_text(MSG_EDIT));
  // Rows: the label, the choice in its frame (four), the command, a gap and the buttons.
  auto place = [](WindowSpec& b) {
    // The size is read at each call because run_dialog is given this function too. On a screen of
    // 25 rows and 80 columns the box gets top 4, bottom 13, left 18 and right 68.
    const int rows = screen_info.rows, cols = screen_info.columns;
    b.top = box_coord(rows / 2 - 8);
    b.bottom = box_coord(rows / 2 + 1);
    b.left = box_coord(cols / 2 - 22);
    b.right = box_coord(cols / 2 + 28);
  };
  place(box);
  const bool color = settings.colour_scheme == SCHEME_COLOR;
  const char* items[] = {message_text(MSG_BUILT_IN), message_text(MSG_EXTERNAL), nullptr};
  // Exactly one mark is set, in the order of items: 0 is built-in, 1 external.
  uint8_t marks[2] = {!(settings.options & OPT_EXTERNAL_EDITOR),
                      (settings.options & OPT_EXTERNAL_EDITOR) != 0};
  ChoiceGroup group{FRAME_SINGLE, message_text(MSG_CHOOSE), marks, items};
  auto control = [&](uint8_t type, int row, int col) {
    DialogControl d{};
    d.type = type;
    d.row = static_cast<uint8_t>(row);
    d.column = static_cast<uint8_t>(col);
    d.normal_bg = box.body_bg, d.normal_fg = box.body_fg;
    d.edit_bg = box.body_bg, d.edit_fg = box.body_fg;
    d.help = "Editor";
    return d;
  };
  DialogControl label = control(DC_LABEL, 1, 2);
  label.data.label = message_text(MSG_SELECT_WHICH_EDITOR);
  DialogControl radio = control(DC_RADIO, 2, 2);
  radio.data.group = &group;
  radio.flags = DC_FIRST;
  DialogControl text = control(DC_TEXT, 6, 8);
  // The command is edited in the settings buffer itself, so it must end in a zero before the
  // dialog reads it; the capacity below leaves that last byte free.
  settings.external_editor[sizeof settings.external_editor - 1] = 0;
  text.data.text = settings.external_editor;
  text.capacity = sizeof settings.external_editor - 1;
  text.width = 40;
  text.normal_bg = g[GC_EDIT_BG], text.normal_fg = g[GC_MESSAGE_FG];
  // Outside the colour scheme the palette is passed over for foreground 7 on background 0.
  text.edit_bg = color ? g[GC_EDIT_BG] : 0, text.edit_fg = color ? g[GC_MESSAGE_FG] : 7;
  DialogControl buttons = control(DC_BUTTONS, 0, 0);
  buttons.data.label = message_text(MSG_OK_ESC_HELP);
  buttons.normal_bg = g[GC_EDIT_BG], buttons.normal_fg = g[GC_MESSAGE_FG];
  DialogControl* list[] = {&label, &radio, &text, &buttons, nullptr};
  const int r = run_dialog(&box, list, 8, place);
  // The box is closed whatever the answer was; only a result of 0 goes on to change the option.
  win_close();
  if (r != 0) return;
  if (marks[1]) settings.options |= OPT_EXTERNAL_EDITOR;
  else settings.options &= ~OPT_EXTERNAL_EDITOR;
  // Called after the option bit is settled, so that a save sees the new choice.
  setup_auto_save();
}
