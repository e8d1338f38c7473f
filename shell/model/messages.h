// The message catalogue: every text the shell shows, by number, in English or Russian.
#pragma once
#include <cstdint>

#include "message_names.h"

// A menu item's text begins with one byte: the 1-based position of its hot letter in the
// text after that byte, or this value when it has none.
inline constexpr uint8_t MENU_NO_HOT_LETTER = 255;

// The language follows the Russian bit of the settings' options word; unbound (null), English.
void messages_bind(const uint32_t* options);

// The text of message n in the current language: code page 866, zero-terminated, valid for
// the life of the program; "?????" for a number the catalogue does not hold.
const char* message_text(int n);

// True for the numbers whose texts begin with the hot-letter byte.
bool message_is_menu_item(int n);
