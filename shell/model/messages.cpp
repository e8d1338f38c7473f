/*
 * Finds a message text by its number in English or Russian. message_text reads the bound options
 * word at each call, so a change of the Russian bit takes effect with the next lookup. It then
 * walks the table from message_table entry by entry; the first call there converts both languages,
 * whichever is asked for. message_is_menu_item only compares numbers and needs neither table nor
 * binding.
 */
#include "messages.h"

#include <array>
#include <string>
#include <vector>

#include "cp866.h"
#include "message_tables.h"
#include "settings.h"

namespace {

constexpr char kUnknown[] = "?????";

const uint32_t* g_options = nullptr;

// The texts in code page 866 and the entries that point into them; built once, never changed,
// so the pointers handed out stay valid.
struct Table {
  std::vector<std::string> texts;
  std::vector<MessageEntry> entries;

  explicit Table(std::span<const MessageSource> sources) {
    texts.reserve(sources.size());
    for (const MessageSource& s : sources) {
      std::string text;
      // The byte goes in front unconverted, because it is a position and not a character.
      if (s.hot != 0) text += static_cast<char>(s.hot);
      text += utf8_to_cp866(s.text);
      texts.push_back(std::move(text));
    }
    // The pointers are taken only after the last text is in place: a short string may keep its
    // characters inside itself, so moving it would leave its c_str() dangling.
    entries.reserve(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
      entries.push_back({sources[i].number, texts[i].c_str()});
  }
};

struct MenuRange {
  int first, last;
};
constexpr std::array<MenuRange, 8> kMenuItems = {{
    {MSG_MENU_LEFT, MSG_MENU_HELP},
    {MSG_MENU_PANEL_TYPE, MSG_MENU_MOVE},
    {MSG_MENU_BRIEF, MSG_MENU_QUICK_VIEW},
    {MSG_MENU_HELP_F1, MSG_MENU_QUIT},
    {MSG_MENU_SELECT_NON_EQUAL_FILES, MSG_MENU_SELECT_EQUAL_FILES},
    {MSG_MENU_QXD_TREE, MSG_MENU_ALARM_FILE_EDIT},
    {MSG_MENU_CONFIGURATION, MSG_MENU_4_TH_PANEL},
    {MSG_MENU_HOST_NAMES, MSG_MENU_HOST_NAMES},
}};

}  // namespace

std::span<const MessageEntry> message_table(bool russian) {
  static const Table english(english_sources());
  static const Table russian_table(russian_sources());
  return (russian ? russian_table : english).entries;
}

void messages_bind(const uint32_t* options) { g_options = options; }

const char* message_text(int n) {
  const bool russian = g_options != nullptr && (*g_options & OPT_RUSSIAN) != 0;
  // The end entry is tested first, so that no number, -1 included, ever yields it.
  for (const MessageEntry& e : message_table(russian)) {
    if (e.number <= 0) break;
    if (e.number == n) return e.text;
  }
  return kUnknown;
}

bool message_is_menu_item(int n) {
  for (const MenuRange& r : kMenuItems)
    if (n >= r.first && n <= r.last) return true;
  return false;
}
