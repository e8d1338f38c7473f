/*
 * Binds key codes to commands and runs the one that answers the current event. kTable pairs a code
 * with a function that takes no arguments; the small functions before it supply the arguments,
 * cope with a missing panel, or pass a cursor key the panel did not take on to the command line.
 * key_dispatch reads settings.event, looks in the table first, then tries the quick search, then
 * types a plain character. Quitting and redrawing are only requested here, through bits in
 * settings.state. menu_commands.cpp calls key_dispatch too, with an event it fills in itself.
 */
#include "key_table.h"

#include "lock.h"
#include <array>

#include "ask.h"
#include "commands.h"
#include "exe_header.h"
#include "panel_commands.h"
#include "panel_wiring.h"
#include "panels.h"
#include "pc.h"
#include "colour_dialogs.h"
#include "fileops.h"
#include "move_panel.h"
#include "help_setup.h"
#include "lock.h"
#include "tree.h"
#include "panel_lists.h"
#include "quick.h"
#include "panel.h"
#include "input.h"
#include "messages.h"
#include "settings.h"
#include "user_menu.h"
#include "view_edit.h"
#include "menu_bar.h"

namespace {

// Ending is only requested: answer 1 sets ST_QUIT, another answer leaves the state as it was. The
// Quit item of the Files menu comes here too, through the code of F10.
void quit_question() {
  if (ask_confirm(message_text(MSG_THE_QUILLFEN_COMMANDER), message_text(MSG_DO_YOU_WANT_TO_QUIT),
                  message_text(MSG_YES_NO_BUTTONS)) == 1)
    settings.state |= ST_QUIT;
}

void toggle_key_bar() {
  settings.options ^= OPT_KEY_BAR;
  settings.state |= ST_REDRAW_KEYBAR;
}

// The trace bit is kept in settings.state beside the redraw and quit requests, not in the options,
// so it is flipped without touching those.
void toggle_trace() { settings.state ^= ST_TRACE; }

// The whole screen is asked for again because the catalogue's texts follow the language.
// setup_auto_save comes last so that it finds the option already flipped.
void toggle_language() {
  settings.options ^= OPT_RUSSIAN;
  settings.state |= ST_REDRAW_ALL;
  setup_auto_save();
}

void save_setup_question() { setup_save_request(1); }
void configuration() { configure(); }
void menu_bar_keys() { open_menu_bar(MENU_FROM_KEYS); }
void menu_bar_again() { open_menu_bar(MENU_REOPEN); }
void main_menu() { user_menu(nullptr, true); }
void local_menu() { user_menu(nullptr, false); }
// With no active panel the key does nothing, yet key_dispatch still reports it as answered.
void move_active_panel() {
  if (Panel* p = active_panel()) move_panel(*p);
}
void active_panel_colours() {
  if (Panel* p = active_panel()) panel_colours(*p);
}

// The command line.
void enter() { enter_key(active_panel(), settings.event.code, true); }
void delete_at() { cmd_delete_at(settings.cmd_cursor); }
void insert_slash() { cmd_insert('/'); }
void insert_star() { cmd_insert('*'); }
void history_previous() { history_step(HISTORY_PREVIOUS); }
void history_next() { history_step(HISTORY_NEXT); }

void make_dir() { make_directory(active_panel()); }
// The entry under the active panel's cursor, or null.
const FileEntry* current_entry() {
  // The result points into the panel's own list, so it must not be kept across anything that may
  // read the list again.
  const Panel* p = active_panel();
  if (!p || !(p->flags & PF_FILE_LIST)) return nullptr;
  const int i = panel_current(*p);
  // The index is checked against the count before the address is taken: in an empty list, cursor 0
  // fails 0 < 0 and the result is null.
  return i >= 0 && i < panel_file_count(*p) ? &panel_files(*p)[i] : nullptr;
}
// A program whose attributes were set shows its header.
void file_attributes() {
  // current_entry is asked after edit_attributes has returned, so no pointer from before the
  // dialog is used. A result other than 1 shows no header.
  if (edit_attributes(active_panel()) == 1) show_exe_header(current_entry());
}
void exe_header() { show_exe_header(current_entry()); }
void find_files() { find_file(); }
void copy_files() { copy_or_move(CM_COPY); }
void lock_screen() { lock_computer(false); }
void move_files() { copy_or_move(CM_RENAME); }

// Panels and views.
template <int N>
void switch_panel() {
  // The table holds plain function pointers without arguments, so the panel's number has to be
  // part of the function itself. Panels count from 1, and a number with no panel does nothing.
  if (Panel* p = panel_n(N)) panel_switch(*p);
}
void switch_next_panel() {
  if (Panel* a = active_panel()) {
    Panel* n = next_panel_on(*a);
    // When next_panel_on hands back the active panel itself there is no other to switch, and
    // without this test the active one would be switched instead.
    if (n != a) panel_switch(*n);
  }
}
void info_view() { panel_other_view(VIEW_INFO); }
void tree_view() { panel_other_view(VIEW_TREE); }
void quick_view_other() { panel_other_view(VIEW_QUICK); }
void marked_names() { list_marked_names(); }

// Cursor moves and marking on the active panel.
// Up, Down, Left and Right fall back to the command line and its history when the panel
// does not take them.
void down() {
  // The call both moves the cursor and tells whether the panel took the key, so it is made once
  // and its result decides about the history.
  if (!panel_down()) history_step(HISTORY_NEXT);
}
void up() {
  if (!panel_up()) history_step(HISTORY_PREVIOUS);
}
void pgdn() { panel_pgdn(); }
void pgup() { panel_pgup(); }
void home() { panel_home(); }
void end() { panel_end(); }
void right() {
  if (!panel_right()) cmd_right();
}
void left() {
  if (!panel_left()) cmd_left();
}
void scroll_up() { panel_ctrl_up(); }
void scroll_down() { panel_ctrl_down(); }
void into_dir() { panel_ctrl_pgdn(); }
void toggle_mark() { panel_toggle_mark(); }
void invert_marks() { panel_invert_marks(); }
template <int N>
void drive_of() {
  if (Panel* p = panel_n(N)) choose_drive(p);
}
void tree_window() { tree_goto(); }

// Ctrl with a letter answers both the capital and the small letter's code.
constexpr uint16_t ctrl(char capital) { return static_cast<uint16_t>(EV_CTRL + capital); }
// Adding 32 turns an ASCII capital into its small letter: 'C' is 67, 'c' is 99.
constexpr uint16_t ctrl_small(char capital) { return static_cast<uint16_t>(EV_CTRL + capital + 32); }

// The rows are searched from the top and the first match wins, so a second row with the same code
// would not run. A Ctrl letter meant to work in both cases needs two rows.
constexpr KeyCommand kTable[] = {
    {EV_F1, help_command},
    {ctrl('C'), configuration},
    {ctrl_small('C'), configuration},
    {EV_CTRL + EV_F10, active_panel_colours},
    {ctrl('M'), move_active_panel},
    {ctrl_small('M'), move_active_panel},
    {EV_F10, quit_question},
    {EV_SHIFT + EV_F9, save_setup_question},
    {EV_CTRL + EV_F12, toggle_trace},
    {ctrl('B'), toggle_key_bar},
    {ctrl_small('B'), toggle_key_bar},
    {ctrl('Z'), toggle_language},
    {ctrl_small('Z'), toggle_language},
    {EV_DOWN, down},
    {EV_UP, up},
    {EV_PGDN, pgdn},
    {EV_PGUP, pgup},
    {EV_HOME, home},
    {EV_END, end},
    {EV_RIGHT, right},
    {EV_LEFT, left},
    {EV_CTRL + EV_UP, scroll_up},
    {EV_CTRL + EV_DOWN, scroll_down},
    {EV_CTRL + EV_PGDN, into_dir},
    {EV_CTRL + EV_PGUP, panel_parent_dir},
    {ctrl('\\'), panel_root_dir},
    {EV_INS, toggle_mark},
    {EV_CTRL + EV_F9, invert_marks},
    {EV_PLUS, group_select_plus},
    {EV_MINUS, group_select_minus},
    {EV_SHIFT + EV_PLUS, group_select_plus_dirs},
    {EV_SHIFT + EV_MINUS, group_select_minus_dirs},
    {EV_ALT + EV_F1, drive_of<1>},
    {EV_ALT + EV_F2, drive_of<2>},
    {EV_ALT + '1', drive_of<1>},
    {EV_ALT + '2', drive_of<2>},
    {EV_ALT + '3', drive_of<3>},
    {EV_ALT + '4', drive_of<4>},
    {EV_F9, menu_bar_keys},
    {ctrl('N'), menu_bar_keys},
    {ctrl_small('N'), menu_bar_keys},
    {EV_SHIFT + EV_F10, menu_bar_again},
    {EV_F2, local_menu},
    {EV_SHIFT + EV_F2, main_menu},
    {EV_F3, cmd_view_file},
    {EV_ALT + EV_F3, cmd_view_builtin},
    {EV_SHIFT + EV_F3, cmd_view_named},
    {EV_F4, cmd_edit_file},
    {EV_SHIFT + EV_F4, cmd_edit_named},
    {EV_ALT + EV_F4, cmd_edit_other},
    {EV_ALT + EV_SHIFT + EV_F4, cmd_edit_other_named},
    {EV_F5, copy_files},
    {EV_ALT + EV_F5, lock_screen},
    {EV_F6, move_files},
    {EV_CTRL + EV_F6, rename_in_place},
    {EV_F7, make_dir},
    {EV_ALT + EV_F7, find_files},
    {ctrl('A'), file_attributes},
    {ctrl_small('A'), file_attributes},
    {ctrl('G'), exe_header},
    {ctrl_small('G'), exe_header},
    {EV_F8, cmd_delete_files},
    {EV_SHIFT + EV_F8, cmd_delete_by_name},
    {EV_CTRL + EV_F8, cmd_dir_sizes},
    {EV_ALT + EV_F9, cmd_many_lines},
    {EV_ALT + EV_F6, cmd_dir_history},
    {EV_CTRL + EV_F1, switch_panel<1>},
    {EV_CTRL + EV_F2, switch_panel<2>},
    {EV_CTRL + EV_F3, switch_panel<3>},
    {EV_CTRL + EV_F4, switch_panel<4>},
    {ctrl('P'), switch_next_panel},
    {ctrl_small('P'), switch_next_panel},
    {EV_TAB, panel_next_active},
    {ctrl('I'), panel_next_active},
    {EV_SHIFT + EV_TAB, panel_prev_active},
    {ctrl('O'), panels_on_off},
    {ctrl_small('O'), panels_on_off},
    {ctrl('F'), panels_full_screen},
    {ctrl_small('F'), panels_full_screen},
    {ctrl('L'), info_view},
    {ctrl_small('L'), info_view},
    {ctrl('T'), tree_view},
    {ctrl_small('T'), tree_view},
    {ctrl('Q'), quick_view_other},
    {ctrl_small('Q'), quick_view_other},
    {EV_SHIFT + EV_INS, marked_names},
    {ctrl('R'), cmd_reread},
    {ctrl_small('R'), cmd_reread},
    {ctrl('U'), qx_swap_window},
    {ctrl_small('U'), qx_swap_window},
    {EV_SHIFT + EV_F7, make_dir},
    {EV_ALT + EV_F10, tree_window},
    {EV_ENTER, enter},
    {EV_SHIFT + EV_ENTER, enter},
    {EV_ALT + EV_ENTER, enter},
    {ctrl('E'), history_previous},
    {ctrl_small('E'), history_previous},
    {ctrl('X'), history_next},
    {ctrl_small('X'), history_next},
    {EV_ALT + EV_F8, history_pick},
    {ctrl('J'), cmd_insert_name},
    {EV_CTRL + EV_ENTER, cmd_insert_name},
    {EV_SLASH, insert_slash},
    {EV_STAR, insert_star},
    {EV_ESC, cmd_escape},
    {EV_DEL, delete_at},
    {EV_BSP, cmd_backspace},
    {EV_CTRL + EV_BSP, cmd_delete_word_left},
    {EV_SHIFT + EV_LEFT, cmd_left},
    {ctrl('S'), cmd_left},
    {ctrl_small('S'), cmd_left},
    {EV_SHIFT + EV_RIGHT, cmd_right},
    {ctrl('D'), cmd_right},
    {ctrl_small('D'), cmd_right},
    {EV_CTRL + EV_LEFT, cmd_word_left},
    {EV_CTRL + EV_RIGHT, cmd_word_right},
    {EV_CTRL + EV_HOME, cmd_home},
    {EV_CTRL + EV_END, cmd_end},
    {EV_CTRL + EV_INS, cmd_toggle_overtype},
};

}  // namespace

// The span looks straight at the constant array, so it stays valid for the whole run.
std::span<const KeyCommand> key_table() { return kTable; }

bool key_dispatch() {
  // The tests below run from the most particular to the most general, and the first that fits ends
  // the search.
  uint16_t code = settings.event.code;
  for (const KeyCommand& k : kTable)
    if (k.code == code) {
      // The event stays in settings.event while the command runs. enter depends on this: three
      // rows share it, and it passes on the code found there.
      k.run();
      return true;
    }
  // Alt with a letter or '.' looks for a name in the active panel.
  if (starts_quick_search(code)) {
    // The table has been tried by now, so Alt with 1 to 4 opens a drive list and does not get
    // here.
    quick_search(code);
    return true;
  }
  // So does Alt with a letter the code page lacks, which the terminal sends as itself.
  if (settings.event.kind == KIND_UNKNOWN && (pc_shift_flags() & KB_ALT) && pc_key_char()) {
    // There is no usable code for such a letter, so 0 is passed and the character goes in the
    // second argument.
    quick_search(0, pc_key_char());
    return true;
  }
  // A plain character with no command of its own is typed into the command line.
  if (settings.event.kind == KIND_CHAR && code > 0 && code < 256) {
    // The range 1 to 255 makes the cast lossless. Characters with a row of their own, such as
    // EV_SLASH, have already been answered by the table.
    cmd_insert(static_cast<uint8_t>(code));
    return true;
  }
  return false;
}
