// The prompt of the PROMPT setting: its $ codes, and what it leaves on the command row.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "commands.h"
#include "dos.h"
#include "screen.h"
#include "settings.h"

namespace {

// The setting comes from outside; what it produces is kept to a size that still holds a row
// of text among escape sequences.
constexpr size_t kExpandedMax = 512;

constexpr const char* kDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

template <typename... A>
std::string format(const char* f, A... a) {
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, f, a...);
  return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

// Skips the escape sequence that starts at s[i] (the escape character); returns the index
// after it.
size_t skip_escape(std::string_view s, size_t i) {
  ++i;
  if (i >= s.size()) return i;
  char kind = s[i++];
  if (kind == '[') {  // control sequence: parameters, then one final byte
    while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
    return i < s.size() ? i + 1 : i;
  }
  if (kind == ']') {  // operating-system command: up to BEL or ESC backslash
    while (i < s.size() && s[i] != 7 && !(s[i] == 27 && i + 1 < s.size() && s[i + 1] == '\\'))
      ++i;
    if (i < s.size()) i += s[i] == 7 ? 1 : 2;
    return i;
  }
  return i;  // a two-character sequence
}

}  // namespace

PromptFacts prompt_facts_now() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  if (const std::tm* local = std::localtime(&now)) t = *local;
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min,
          t.tm_sec, settings.system_major, settings.system_minor};
}

std::string expand_prompt(std::string_view setting, std::string_view path, const PromptFacts& f) {
  std::string out;
  for (size_t i = 0; i < setting.size() && out.size() < kExpandedMax; ++i) {
    if (setting[i] != '$') {
      out += setting[i];
      continue;
    }
    if (++i >= setting.size()) break;  // a '$' at the very end ends the prompt
    switch (lower(setting[i])) {
      case 'p': out += path; break;
      case 'n': if (!path.empty()) out += path[0]; break;
      case 'g': out += '>'; break;
      case 'l': out += '<'; break;
      case 'b': out += '|'; break;
      case 'q': out += '='; break;
      case 'e': out += '\x1b'; break;
      case '_': out += '\n'; break;
      case '$': out += '$'; break;
      case 'h': if (!out.empty()) out.pop_back(); break;
      case 'v': out += "QX DOS Version " + format("%1.1d.%2.2d", f.major, f.minor); break;
      case 't': out += format("%2.2d:%2.2d:%2.2d.00", f.hour, f.minute, f.second); break;
      case 'd':
        out += kDays[f.weekday >= 0 && f.weekday < 7 ? f.weekday : 0];
        out += format(" %2.2d-%2.2d-%4.4d", f.month, f.day, f.year);
        break;
      case 'x':
        if (i + 1 < setting.size()) out += setting[++i];
        break;
      default: break;  // an unknown code is dropped with its '$'
    }
  }
  if (out.size() > kExpandedMax) out.resize(kExpandedMax);
  return out;
}

std::vector<std::string> prompt_lines(std::string_view s) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == 27) {
      i = skip_escape(s, i);
      continue;
    }
    ++i;
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    if (c == '\r') {  // back to the start of the line, over what it holds
      lines.back().clear();
      continue;
    }
    if (lines.back().size() < CMD_PROMPT_MAX) lines.back() += c;
  }
  return lines;
}

std::string prompt_cells(std::string_view s) { return prompt_lines(s).back(); }

namespace {

// The rows from the top down to `bottom` move up by `lines`, as a console scrolls for its line
// feeds; the rows freed above `bottom` are blank.
void scroll_up(int bottom, int lines) {
  const int columns = screen_info.columns;
  for (int row = 1; row + lines <= bottom; ++row)
    std::copy(scr_cell(row + lines, 1), scr_cell(row + lines, 1) + 2 * columns, scr_cell(row, 1));
  for (int row = std::max(1, bottom - lines); row < bottom; ++row)
    for (int col = 1; col <= columns; ++col) {
      uint8_t* cell = scr_cell(row, col);
      cell[0] = ' ';
      cell[1] = 0x07;
    }
}

}  // namespace

int build_prompt(const char* path, bool console) {
  std::string setting;
  if (dos_getenv("PROMPT", setting) < 0) setting = "$P$G";
  const std::vector<std::string> lines =
      prompt_lines(expand_prompt(setting, path ? path : "", prompt_facts_now()));
  int r, c;
  cur_get(nullptr, &r, &c);
  // The last line stays on the cursor's row. Printed to the console, the lines before it stand
  // above, the screen scrolled up for each line feed; drawn over the panels, they would stand
  // on the panels' frames, so only the last is drawn. Characters only: the cells keep the
  // colours they have, as console output does.
  const int n = console ? static_cast<int>(lines.size()) : 1;
  if (n > 1) scroll_up(r, n - 1);
  for (int k = 0; k < n; ++k) {
    const size_t index = lines.size() - static_cast<size_t>(n - k);
    const std::string& line = lines[index];
    const int row = r - (n - 1 - k);
    const int col = index == 0 ? c : 1;  // a line after a line feed starts in column 1
    if (row < 1 || line.empty()) continue;
    const int room = screen_info.columns - col + 1;
    scr_text(row, col, line.c_str(), 0, 0, std::min(room, static_cast<int>(line.size())));
  }
  const int len = static_cast<int>(lines.back().size());
  cur_move(r, (lines.size() == 1 ? c : 1) + len);
  return len;
}
