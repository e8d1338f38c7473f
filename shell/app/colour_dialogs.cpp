#include "colour_dialogs.h"

#include <cstdint>

#include "blanker.h"
#include "colour_edit.h"
#include "dialog.h"
#include "file_table.h"
#include "help_setup.h"
#include "input.h"
#include "messages.h"
#include "panels.h"
#include "settings.h"

namespace {

constexpr const char* kPaletteLabels[GC_COUNT] = {
    "Standard message background", "Standard message foreground", "Standard edit    background",
    "Standard error   background", "Standard error   foreground", "Standard find    foreground",
    "Standard menu    background", "Standard menu    foreground", "Menu selected    background",
    "Menu selected    foreground", "Selected letter  foreground",
};

constexpr uint16_t kDelays[] = {2400, 1200, 300, 180, 60, 0};
constexpr uint8_t kSchemeOfItem[] = {SCHEME_BLACK_WHITE, SCHEME_COLOR, SCHEME_LAPTOP};

// The check boxes of the dialog: group, item and the option bit each one switches.
struct Check {
  int group, item;
  uint32_t bit;
};
constexpr Check kChecks[] = {
    {0, 0, OPT_SHOW_HIDDEN},  {0, 1, OPT_INS_MOVES_DOWN}, {1, 0, OPT_AUTO_CHANGE_DIR},
    {2, 0, OPT_MENU_BAR},     {2, 1, OPT_AUTO_SAVE},      {2, 2, OPT_LEFT_MOUSE},
    {2, 3, OPT_SUBDIR_SIZES}, {2, 4, OPT_RUSSIAN},        {2, 5, OPT_WINDOW_ITEMS},
    {2, 6, OPT_NO_EXPLODE},   {2, 7, OPT_NO_CTRLALTDEL},  {2, 8, OPT_HOST_NAMES},
};

void set_idle_from_settings() { blanker_set(settings.blank_delay, blanker_message()); }

}  // namespace

int configure() {
  const uint8_t* pal = settings.global_colours;
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  spec_set_title(box, message_text(MSG_CONFIGURATION));
  box.body_bg = pal[GC_EDIT_BG], box.body_fg = pal[GC_FIND_FG];
  box.frame_bg = box.title_bg = pal[GC_EDIT_BG];
  box.frame_fg = box.title_fg = pal[GC_ERROR_FG];
  box.fill_char = ' ';
  box.top = 3, box.left = 4;
  box.bottom = box_coord(screen_info.rows - 2), box.right = box_coord(screen_info.columns - 7);
  box.flags = WF_MARGIN | WF_SHADOW;

  const char* scheme_items[] = {message_text(MSG_BLACK_AND_WHITE), message_text(MSG_COLOR),
                                message_text(MSG_LAPTOP), nullptr};
  const char* delay_items[] = {message_text(MSG_40_MINUTES),
                               message_text(MSG_20_MINUTES),
                               message_text(MSG_5_MINUTES),
                               message_text(MSG_3_MINUTES),
                               message_text(MSG_1_MINUTE),
                               message_text(MSG_OFF),
                               nullptr};
  const char* file_items[] = {message_text(MSG_SHOW_HIDDEN_FILES), message_text(MSG_INS_MOVES_DOWN),
                              nullptr};
  const char* tree_items[] = {message_text(MSG_AUTO_CHANGE_DIR), nullptr};
  const char* other_items[] = {message_text(MSG_MENU_BAR_ALWAYS_VISIBLE),
                               message_text(MSG_AUTO_SAVE_SETUP),
                               message_text(MSG_LEFT_HANDED_MOUSE),
                               message_text(MSG_DRAW_SUBDIR_SIZES),
                               message_text(MSG_RUSSIAN_MESSAGES),
                               message_text(MSG_DRAW_WINDOW_ITEMS),
                               message_text(MSG_DISABLE_EXPLODING_WINDOWS),
                               message_text(MSG_DISABLE_CTRLALTDEL),
                               message_text(MSG_HOST_NAMES_IN_PANELS),
                               nullptr};
  uint8_t scheme_marks[3] = {}, delay_marks[6] = {}, check_marks[3][9] = {};
  for (int i = 0; i < 3; ++i) scheme_marks[i] = kSchemeOfItem[i] == settings.colour_scheme;
  int delay = 5;
  for (int i = 0; i < 5; ++i)
    if (kDelays[i] == settings.blank_delay) delay = i;
  delay_marks[delay] = 1;
  for (const Check& c : kChecks) check_marks[c.group][c.item] = (settings.options & c.bit) != 0;

  ChoiceGroup scheme{FRAME_SINGLE, message_text(MSG_SCREEN_COLORS), scheme_marks, scheme_items};
  ChoiceGroup files{FRAME_SINGLE, message_text(MSG_FILE_PANEL_OPTIONS), check_marks[0], file_items};
  ChoiceGroup tree{FRAME_SINGLE, message_text(MSG_TREE_PANEL_OPTIONS), check_marks[1], tree_items};
  ChoiceGroup blank{FRAME_SINGLE, message_text(MSG_SCREEN_BLANK_DELAY), delay_marks, delay_items};
  ChoiceGroup other{FRAME_SINGLE, message_text(MSG_OTHER), check_marks[2], other_items};
  auto control = [&](uint8_t type, int row, int col, ChoiceGroup* g) {
    DialogControl d{};
    d.type = type;
    d.row = static_cast<uint8_t>(row);
    d.column = static_cast<uint8_t>(col);
    d.data.group = g;
    d.normal_bg = box.body_bg, d.normal_fg = box.body_fg;
    d.edit_bg = box.body_bg, d.edit_fg = box.body_fg;
    d.help = "Configuration";
    return d;
  };
  DialogControl c[6] = {control(DC_RADIO, 1, 2, &scheme), control(DC_CHECK, 1, 34, &files),
                        control(DC_CHECK, 5, 34, &tree),  control(DC_RADIO, 6, 2, &blank),
                        control(DC_CHECK, 8, 34, &other), control(DC_BUTTONS, 0, 0, nullptr)};
  c[5].data.label = message_text(MSG_OK_ESC_HELP);
  c[5].normal_bg = pal[GC_EDIT_BG], c[5].normal_fg = pal[GC_MESSAGE_FG];
  DialogControl* list[] = {&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], nullptr};
  int r = run_dialog(&box, list, 8);
  win_close();
  if (r != 0) return -1;

  const uint8_t old_scheme = settings.colour_scheme;
  const uint32_t old_options = settings.options;
  for (int i = 0; i < 3; ++i)
    if (scheme_marks[i]) settings.colour_scheme = kSchemeOfItem[i];
  for (int i = 0; i < 6; ++i)
    if (delay_marks[i]) settings.blank_delay = kDelays[i];
  for (const Check& k : kChecks) {
    if (check_marks[k.group][k.item]) settings.options |= k.bit;
    else settings.options &= ~k.bit;
  }
  if (settings.colour_scheme != old_scheme) apply_colour_scheme();
  set_left_handed(settings.options & OPT_LEFT_MOUSE);
  if ((settings.options ^ old_options) & OPT_MENU_BAR) panel_geometry();
  if ((settings.options ^ old_options) & OPT_HOST_NAMES) panels_resort();
  setup_auto_save();
  set_idle_from_settings();
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
  return 0;
}

void global_colours() {
  HelpKeyword help("Colors");
  uint8_t* pal = settings.global_colours;
  win_open(SAVE_WHOLE, nullptr);
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  spec_set_title(box, " Set Global colors ");
  box.body_bg = box.frame_bg = box.title_bg = pal[GC_MESSAGE_BG] & 7;
  box.body_fg = box.frame_fg = box.title_fg = pal[GC_MESSAGE_FG];
  box.fill_char = ' ';
  const int rows = screen_info.rows, cols = screen_info.columns;
  box.top = box_coord(rows / 2 - 10), box.left = box_coord(cols / 2 - 20);
  box.right = box_coord(cols / 2 + 30), box.bottom = box_coord(box.top + 11 + 1);
  box.flags = WF_MARGIN | WF_SHADOW;
  win_open(SAVE_NONE, &box);
  ColourItem items[GC_COUNT];
  for (int i = 0; i < GC_COUNT; ++i) {
    scr_text(box.top + i + 1, box.left + 2, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB",
             pal[GC_MESSAGE_BG] & 7, pal[i] & 15, 0);
    scr_text(box.top + i + 1, box.left + 17, kPaletteLabels[i], box.body_bg, box.body_fg, 0);
    items[i] = {kPaletteLabels[i], static_cast<int16_t>(i + 1), 2, static_cast<int16_t>(i + 1), 11, &pal[i]};
  }
  edit_colours(&box, items, GC_COUNT, 1);
  // Only the foreground is a palette value; a background picked on a sample bar is dropped.
  for (int i = 0; i < GC_COUNT; ++i) pal[i] &= 15;
  win_close();
  setup_auto_save();
  settings.state |= ST_REDRAW_ALL | ST_REDRAW_KEYBAR;
}

void panel_colours(Panel& p) {
  if (!(p.flags & PF_FILE_LIST) || !(p.flags & PF_ON) || !(settings.options & OPT_PANELS_ON)) return;
  HelpKeyword help("Colors");
  WindowSpec& w = p.window;
  const int16_t h = static_cast<int16_t>(w.bottom - w.top + 1), wd = static_cast<int16_t>(w.right - w.left + 1);
  uint8_t body = colour_byte(w.body_bg, w.body_fg);
  uint8_t marked = colour_byte(w.body_bg, p.marked_fg);
  uint8_t cursor = colour_byte(p.current_bg, p.current_fg);
  ColourItem items[3] = {
      {"Window colors", 2, 1, static_cast<int16_t>(h - 2), static_cast<int16_t>(wd - 2), &body},
      {"Selected items colors", 1, 1, 1, static_cast<int16_t>(wd - 2), &marked},
      {"Current title/file colors", 0, 0, -1, -1, &cursor},
  };
  const bool active = &p == active_panel();
  int row, col;
  if (active && panel_entry_place(p, panel_current(p), row, col))
    items[2] = {"Current title/file colors", static_cast<int16_t>(row), static_cast<int16_t>(col),
                static_cast<int16_t>(row), static_cast<int16_t>(col + 11), &cursor};
  edit_colours(&w, items, active ? 3 : 2, 1);
  w.body_bg = body >> 4, w.body_fg = body & 15;
  p.marked_fg = marked & 15;
  if (active) p.current_bg = cursor >> 4, p.current_fg = cursor & 15;
  p.flags |= PF_REDRAW;
  settings.state |= ST_REDRAW_KEYBAR;
  setup_auto_save();
}
