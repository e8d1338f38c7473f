// The user menu file read: its titles, and the command lines an entry queues.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config_text.h"

constexpr size_t MENU_PIECE_BYTES = 126;
constexpr int MENU_MAX_TITLES = 200;
constexpr int MENU_MAX_COMMANDS = 6;

// A macro expansion into `out`: MACRO_OK, or MACRO_TOO_LONG.
using MenuExpand = std::function<int(std::string_view text, std::string& out)>;

struct MenuListing {
  std::vector<std::string> titles;  // as shown
  std::vector<size_t> piece;        // the piece each title stands on
};
// `shown` expands with the names as the panels show them.
MenuListing list_menu(const std::vector<TextPiece>& pieces, const MenuExpand& shown);

enum { MENU_RUN = 0, MENU_CHAIN = 1, MENU_TOO_LONG = -1, MENU_CUT = -2 };
struct MenuEntry {
  int result = MENU_RUN;
  std::vector<std::string> commands;  // MENU_RUN: at most six, leading blanks gone
  std::string chain;                  // MENU_CHAIN: the file to open instead
};
// The entry whose title stands on piece `title`: `for_host` expands its command lines for the
// host shell (a line that does not fit, or a line cut by the reading, runs nothing).
MenuEntry menu_entry(const std::vector<TextPiece>& pieces, size_t title, const MenuExpand& shown,
                     const MenuExpand& for_host);

// The first title that begins with the key's name and ':' (without regard to case), or -1.
int menu_hot_key(const std::vector<std::string>& titles, std::string_view key);
