/*
 * Reads the pieces of a menu file as titles and the command lines below them. list_menu gives the
 * titles with their piece numbers; menu_entry takes such a number and reads on until a line starts
 * in the first column. The caller passes in how codes are expanded, for showing and for the shell.
 * One line that was cut or does not fit, among those read, empties the whole entry.
 */
#include "user_menu_file.h"

#include "macros.h"

namespace {

bool comment_char(char c) { return c == '`' || c == '"' || c == '\''; }
bool above_blank(const TextPiece& p) {
  return !p.text.empty() && static_cast<unsigned char>(p.text[0]) > ' ';
}

// The first character of a piece once expanded ('\0' for an empty result).
char kind_of(const TextPiece& p, const MenuExpand& shown, std::string& expanded) {
  // A comment returns before `expanded` is set, so the caller must not use the old text in it.
  if (!p.text.empty() && comment_char(p.text[0])) return '"';
  // Text that grows too long is judged, and listed, unexpanded.
  if (shown(p.text, expanded) != MACRO_OK) expanded = p.text;
  return expanded.empty() ? '\0' : expanded[0];
}

void trim_right(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace

MenuListing list_menu(const std::vector<TextPiece>& pieces, const MenuExpand& shown) {
  MenuListing m;
  std::string text;
  for (size_t i = 0; i < pieces.size() && m.titles.size() < MENU_MAX_TITLES; ++i) {
    char k = kind_of(pieces[i], shown, text);
    if (comment_char(k) || static_cast<unsigned char>(k) <= ' ') continue;
    trim_right(text);
    m.titles.push_back(text);
    m.piece.push_back(i);
  }
  return m;
}

MenuEntry menu_entry(const std::vector<TextPiece>& pieces, size_t title, const MenuExpand& shown,
                     const MenuExpand& for_host) {
  MenuEntry e;
  for (size_t i = title + 1; i < pieces.size() && !above_blank(pieces[i]); ++i) {
    const TextPiece& p = pieces[i];
    // A chain counts only on the line right after the title. The 11 characters skipped are "
    // MENUCHAIN=" with its leading blank.
    if (i == title + 1) {
      std::string text;
      if (shown(p.text, text) == MACRO_OK) {
        size_t at = text.find(" MENUCHAIN=");
        if (at != std::string::npos) {
          e.result = MENU_CHAIN;
          e.chain = text.substr(at + 11);
          trim_right(e.chain);
          e.commands.clear();
          return e;
        }
      }
    }
    // The loop stops before it looks at the next line, so a line past the maximum cannot refuse
    // the entry.
    if (e.commands.size() == MENU_MAX_COMMANDS) break;
    // A line that does not fit its slot, or that the reading cut, would run cut off.
    std::string line;
    if (p.cut) e.result = MENU_CUT;
    else if (for_host(p.text, line) != MACRO_OK) e.result = MENU_TOO_LONG;
    if (e.result != MENU_RUN) {
      e.commands.clear();
      return e;
    }
    size_t start = line.find_first_not_of(' ');
    line.erase(0, start == std::string::npos ? line.size() : start);
    trim_right(line);
    // An empty slot would end the queue before the lines after it.
    if (!line.empty()) e.commands.push_back(line);
  }
  return e;
}

int menu_hot_key(const std::vector<std::string>& titles, std::string_view key) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  for (size_t t = 0; t < titles.size(); ++t) {
    const std::string& s = titles[t];
    // The size is tested first so that the character after the key exists.
    if (s.size() <= key.size() || s[key.size()] != ':') continue;
    bool same = true;
    for (size_t i = 0; i < key.size() && same; ++i) same = upper(s[i]) == upper(key[i]);
    if (same) return static_cast<int>(t);
  }
  return -1;
}
