#include "key_table.h"

#include <array>

#include "ask.h"
#include "input.h"
#include "messages.h"
#include "settings.h"

const char* const keybar_labels[4][10] = {
    {"Help  ", "Menu  ", "View  ", "Edit  ", "Copy  ", "RenMov", "Mkdir ", "Delete", "PullDn", "Quit  "},
    {"Left  ", "Right ", "AltVie", "AltEdt", "Lock  ", "VieDir", "Find  ", "Histry", "EgaLn ", "Tree  "},
    {"Panel1", "Panel2", "Panel3", "Panel4", "      ", "Rename", "      ", "DirSze", "Invert", "Colors"},
    {"      ", "MMenu ", "ViewFl", "EditFl", "      ", "      ", "Mkdir ", "DelFl ", "Setup ", "PullDn"},
};

namespace {

void quit_question() {
  if (ask_confirm(message_text(1), message_text(2), message_text(3)) == 1)
    settings.state |= ST_QUIT;
}

void toggle_key_bar() {
  settings.options ^= OPT_KEY_BAR;
  settings.state |= ST_REDRAW_KEYBAR;
}

void toggle_trace() { settings.state ^= ST_TRACE; }

void toggle_language() {
  settings.options ^= OPT_RUSSIAN;
  settings.state |= ST_REDRAW_ALL;
  setup_auto_save();
}

void save_setup_question() { setup_save_request(1); }

// Ctrl with a letter answers both the capital and the small letter's code.
constexpr uint16_t ctrl(char capital) { return static_cast<uint16_t>(EV_CTRL + capital); }
constexpr uint16_t ctrl_small(char capital) { return static_cast<uint16_t>(EV_CTRL + capital + 32); }

constexpr KeyCommand kTable[] = {
    {EV_F10, quit_question},
    {EV_SHIFT + EV_F9, save_setup_question},
    {EV_CTRL + EV_F12, toggle_trace},
    {ctrl('B'), toggle_key_bar},
    {ctrl_small('B'), toggle_key_bar},
    {ctrl('Z'), toggle_language},
    {ctrl_small('Z'), toggle_language},
};

}  // namespace

std::span<const KeyCommand> key_table() { return kTable; }

bool key_dispatch() {
  uint16_t code = settings.event.code;
  for (const KeyCommand& k : kTable)
    if (k.code == code) {
      k.run();
      return true;
    }
  return false;
}
