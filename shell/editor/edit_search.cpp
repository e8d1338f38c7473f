// Find, find again and change: the search box, matching, the question for each occurrence
// and Change All.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cp866.h"
#include "edit_line.h"
#include "editor_internal.h"
#include "msg_box.h"
#include "text_codes.h"
#include "text_util.h"

namespace {

// Kept for the whole run of the program, for every edit.
char g_search[64];
// 63 characters and the closing 0: run_box gives edit_line a limit of 63, and run_search stops
// copying a block at 63.
char g_replace[64];
// Beside each: the character a '?' stands for when it was typed as one code page 866 has not.
char32_t g_search_host[64];
char32_t g_replace_host[64];
// run_box and click flip these bits as soon as an option is toggled, so a toggle stays in force
// even when the box is then cancelled.
int g_options;  // bit 0 whole word, bit 1 match upper and lower case
enum { OPT_WHOLE = 1, OPT_CASE = 2 };

constexpr const char* kNotFound = " Search string not found ";

// In a UTF-8 text the letters beyond ASCII count too.
bool word_char(uint8_t c, const TextCodes* codes) {
  if (codes && c >= 0x80) {
    const char32_t u = codes->chars[c];
    // Latin letters from U+00C0 to U+024F without the signs × and ÷, then the Greek and Cyrillic
    // range from U+0386 to U+052F.
    return (u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7) || (u >= 0x386 && u <= 0x52F);
  }
  // Without codes a byte from 0x80 up ends here and is no word character, so it counts as a word
  // boundary.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The search and replace strings as the codes of the text; a search for a character the text
// does not hold finds nothing.
std::string g_search_codes, g_replace_codes;
// Set anew by each search_text call. find_next and replace_all test it before they match, because
// after a failure g_search_codes holds just the characters converted so far.
bool g_unmatchable = false;

// A view into the line buffer with the length of this moment. It has to be taken again after
// replace_at or load_current, as replace_all does for each match.
std::string_view current_text(const Editor& e) {
  return {buf_text(e), static_cast<size_t>(buf_length(e))};
}

// The count picks the message: a positive one is shown as a number, -1 means a line could not be
// stored, and 0 reports that nothing was found.
void report(int count) {
  WindowSpec style = plain_spec;
  if (count > 0) {
    char text[48];
    std::snprintf(text, sizeof text, "%d occurrences changed", count);
    msg_box(&style, text, "  Ok  ", 0);
  } else if (count == -1) {
    msg_box(&alert_spec, "   Out of memory   ", "  Ok  ", 0);
  } else {
    msg_box(&style, kNotFound, "  Ok  ", 0);
  }
}

// --- the search box ---

struct SearchBox {
  bool change;
  WindowSpec box{};
  uint8_t field_bg = 0, field_fg = 0;
  // The change box has its second field in row 3, which moves the options from rows 3 and 4 to 5
  // and 6, and the hints from row 6 to 8.
  int option_row() const { return change ? 5 : 3; }
  int hint_row() const { return change ? 8 : 6; }
  int abs_row(int r) const { return box.top + r; }
  int abs_col(int c) const { return box.left + c; }
};

void draw_option(const SearchBox& b, int i) {
  const char* mark = g_options & (i == 0 ? OPT_WHOLE : OPT_CASE) ? "X" : " ";
  win_text(&b.box, b.option_row() + i, 3, mark, b.box.body_bg, b.box.body_fg, 0);
}

// The label "Find What: [" is 12 cells from column 2, so the field starts at column 14; its 40
// cells end at 53 and the bracket stands at 54. run_box and click repeat these numbers and must
// change with them.
void draw_box(SearchBox& b) {
  const WindowSpec& w = b.box;
  win_text(&w, 1, 2, "Find What: [", w.body_bg, w.body_fg, 0);
  win_text(&w, 1, 54, "]", w.body_bg, w.body_fg, 0);
  win_text(&w, 1, 14, g_search, b.field_bg, b.field_fg, TX_PAD | 40);
  if (b.change) {
    win_text(&w, 3, 2, "Change To: [", w.body_bg, w.body_fg, 0);
    win_text(&w, 3, 54, "]", w.body_bg, w.body_fg, 0);
    win_text(&w, 3, 14, g_replace, b.field_bg, b.field_fg, TX_PAD | 40);
  }
  win_text(&w, b.option_row(), 2, "[ ] Whole Word", w.body_bg, w.body_fg, 0);
  win_text(&w, b.option_row() + 1, 2, "[ ] Match Upper/Lowercase", w.body_bg, w.body_fg, 0);
  draw_option(b, 0);
  draw_option(b, 1);
  win_fill(&w, b.hint_row() - 1, 1, 196, w.body_bg, w.body_fg, w.right - w.left - 1, 0);
  if (b.change) win_text(&w, b.hint_row(), 2, "<ENTER=Verify>  <CTRL+ENTER=Change All>", w.body_bg, w.body_fg, 0);
  else win_text(&w, b.hint_row(), 29, "<ENTER=Find>", w.body_bg, w.body_fg, 0);
  win_text(&w, b.hint_row(), 43, "<ESC=Cancel>", w.body_bg, w.body_fg, 0);
}

enum { BOX_CANCEL = -1, BOX_ONE = 0, BOX_ALL = 1 };

// Focus: 0 find field, 1 change field, 2 and 3 the options. A click moves the focus, or ends
// the box with its answer; -2 when the box goes on.
int click(const SearchBox& b, const EventRecord& ev, int& focus) {
  const int r = ev.row() - b.box.top, c = ev.column() - b.box.left;
  if (r == 1) focus = 0;
  else if (b.change && r == 3) focus = 1;
  else if ((r == b.option_row() || r == b.option_row() + 1) && c <= 29) {
    const int i = r - b.option_row();
    // A first click on an option just moves the focus there. A click on the brackets, columns 2 to
    // 4, toggles it when it already had the focus.
    if (focus == 2 + i && c >= 2 && c <= 4) g_options ^= i == 0 ? OPT_WHOLE : OPT_CASE;
    focus = 2 + i;
    draw_option(b, i);
  } else if (r == b.hint_row()) {
    // These ranges follow the hint texts of draw_box: "<ENTER=Verify>" is 14 cells from column 2,
    // thus 2 to 15, and "<CTRL+ENTER=Change All>" is 23 cells from 18, thus 18 to 40.
    if (c >= 43) return BOX_CANCEL;
    if (b.change && c >= 2 && c <= 15) return BOX_ONE;
    if (b.change && c >= 18 && c <= 40) return BOX_ALL;
    if (!b.change && c >= 29 && c <= 40) return BOX_ONE;
  }
  return -2;
}

// The focus decides who waits for input: edit_line for a field, get_event for an option. What they
// do not settle themselves goes on to the shared code below, presses to click and keys to the
// switch.
int run_box(SearchBox& b) {
  int focus = 0;
  const int fields = b.change ? 2 : 1;
  for (;;) {
    EventRecord ev{};
    int kind = EV_KEY;
    if (focus < fields) {
      char* text = focus == 0 ? g_search : g_replace;
      char32_t* host = focus == 0 ? g_search_host : g_replace_host;
      EditLine line{text, 63, static_cast<uint16_t>(b.abs_row(focus == 0 ? 1 : 3)),
                    static_cast<uint8_t>(b.abs_col(14)), static_cast<uint8_t>(b.abs_col(53)),
                    b.field_bg, b.field_fg, EL_KEEP_ON_ESC | EL_PRESELECT | EL_SHOW_SELECT, host};
      const int r = edit_line(&line, &ev);
      if (r >= 0) return BOX_ONE;
      if (r == -1) return BOX_CANCEL;
      if (r == -3) kind = EV_PRESS;
    } else {
      cur_move(b.abs_row(b.option_row() + focus - 2), b.abs_col(3));
      cur_shape(CUR_UNDERLINE);
      kind = get_event(&ev, 0);
      cur_shape(CUR_HIDDEN);
      if (kind == EV_KEY && ev.code == ' ') {
        g_options ^= focus == 2 ? OPT_WHOLE : OPT_CASE;
        draw_option(b, focus - 2);
        continue;
      }
      // There are two options, so an arrow in either direction goes to the other one.
      if (kind == EV_KEY && (ev.code == EV_LEFT || ev.code == EV_RIGHT || ev.code == EV_UP || ev.code == EV_DOWN)) {
        focus = focus == 2 ? 3 : 2;
        continue;
      }
    }
    if (kind == EV_PRESS) {
      const int r = click(b, ev, focus);
      if (r != -2) return r;
      continue;
    }
    if (kind != EV_KEY) continue;
    switch (ev.code) {
      case EV_ENTER: return BOX_ONE;
      case EV_CTRL + EV_ENTER: case EV_CTRL + 'J': case 10: return b.change ? BOX_ALL : BOX_ONE;
      case EV_ESC: return BOX_CANCEL;
      // The round is 0, 1, 2, 3 in the change box and 0, 2, 3 in the search box, where focus 1
      // does not exist: with one field, 0 + 1 == fields leads straight to 2.
      case EV_TAB: focus = focus == 3 ? 0 : focus + 1 == fields ? 2 : focus + 1; break;
      default: break;
    }
  }
}

// The length must be that of the typed text: entries beyond it may be left from an earlier, longer
// string.
bool has_host(const char32_t* host, int length) {
  return std::any_of(host, host + length, [](char32_t c) { return c != 0; });
}

// Shows the box in the colours `c` (box, text, field, field text): BOX_* with the texts set.
int open_box(const uint8_t* c, bool change) {
  SearchBox b{change};
  b.box.frame_style = FRAME_SINGLE;
  spec_set_title(b.box, change ? "< Change >" : "< Search >");
  b.box.body_bg = b.box.frame_bg = b.box.title_bg = c[0];
  b.box.body_fg = b.box.frame_fg = b.box.title_fg = c[1];
  b.box.fill_char = ' ';
  b.box.flags = WF_SHADOW;
  b.box.top = 9;
  b.box.left = 11;
  // The lower frame lies one row below the hints: 9 + 8 + 1 = 18 for change, 9 + 6 + 1 = 16 for
  // search.
  b.box.bottom = static_cast<uint8_t>(change ? 18 : 16);
  b.box.right = 67;
  b.field_bg = c[2];
  b.field_fg = c[3];
  // The result is kept so that win_close is not called for a window that did not open.
  const bool opened = win_open(SAVE_WHOLE, &b.box) == 0;
  draw_box(b);
  const int r = run_box(b);
  if (opened) win_close();
  return r;
}

// Shows the box; false when it was cancelled (or accepted empty).
bool ask(Editor& e, bool change, bool& all) {
  const int r = open_box(e.ctx->dialog_colours, change);
  if (r == BOX_CANCEL || g_search[0] == 0) {
    // With the length at 0, the next find again opens the box instead of searching at once. The
    // typed string itself stays in g_search.
    e.s.search_length = 0;
    return false;
  }
  e.s.search_length = static_cast<uint8_t>(std::strlen(g_search));
  e.s.replace_length = static_cast<uint8_t>(std::strlen(g_replace));
  // Into a code page 866 text a character the code page has not cannot go: refused, not a '?'.
  if (change && !e.s.codes && has_host(g_replace_host, e.s.replace_length)) {
    editor_beep();
    e.s.search_length = 0;
    return false;
  }
  all = r == BOX_ALL;
  return true;
}

// The typed text as codes of the text, each character on its own; false when one has none.
bool to_codes(TextCodes& codes, std::string_view typed, const char32_t* host, std::string& out, bool assign) {
  out.clear();
  std::string one;
  for (size_t i = 0; i < typed.size(); ++i) {
    // A host character takes precedence over the byte beside it, which is just the '?' shown in
    // its place.
    if (host[i]) {
      const int code = codes.code_of(host[i], assign);
      if (code < 0) return false;
      out += static_cast<char>(code);
    } else {
      if (!codes.from_cp866(typed.substr(i, 1), one, assign)) return false;
      out += one;
    }
  }
  return true;
}

// Besides returning the string, this sets g_unmatchable. The result is a view into g_search or
// g_search_codes and lasts until they change. show_match and replace_at measure a match by
// search_length, so they rely on one code for each typed character.
std::string_view search_text(const Editor& e) {
  const std::string_view typed(g_search, e.s.search_length);
  // A code page 866 text holds no character the code page has not.
  g_unmatchable = !e.s.codes && has_host(g_search_host, e.s.search_length);
  if (!e.s.codes) return typed;
  // A character the text does not hold takes a code too, so that its other case in the text
  // matches it.
  g_unmatchable = !to_codes(*e.s.codes, typed, g_search_host, g_search_codes, true);
  return g_search_codes;
}

// The codes go into a string of their own, because replace_all still holds the view of the search
// string while replace_at calls this.
std::string_view replace_text(const Editor& e) {
  const std::string_view typed(g_replace, e.s.replace_length);
  if (!e.s.codes) return typed;
  // A character no code is left for stays out.
  if (!to_codes(*e.s.codes, typed, g_replace_host, g_replace_codes, true)) return typed.substr(0, 0);
  return g_replace_codes;
}

// A line of -1 means no match. `pos` counts from 0, while the cursor and block columns count from
// 1, hence the + 1 where they are set.
struct Match {
  int line = -1, pos = -1;
};

Match find_next(Editor& e) {
  const std::string_view s = search_text(e);
  const bool whole = g_options & OPT_WHOLE, match_case = g_options & OPT_CASE;
  const int start = e.s.current_line;
  int index = start;
  LineRef r = e.current();
  for (int pass = 0; pass <= e.s.line_count; ++pass) {
    // The current line is read from the line buffer, which may differ from its stored node.
    const std::string_view text = index == e.s.current_line ? current_text(e)
                                                            : std::string_view(node_text(e, r), node_length(e, r));
    if (g_unmatchable) return {};
    // The cursor column counts from 1 but is used here as a position from 0, so the search starts
    // one character after the cursor: at column 5, which is position 4, it starts at position 5.
    const int p = find_in_line(text, pass == 0 ? e.s.cursor_column : 0, s, whole, match_case, e.s.codes);
    if (p >= 0) return {index, p};
    if (++index == e.s.line_count) {
      index = 0;
      r = first_line(e);
    } else {
      r = node_next(e, r);
    }
  }
  return {};
}

// Makes the match's line current and marks the match as a one-line column block. run_search takes
// such a block as its next search string.
void show_match(Editor& e, const Match& m, bool asking) {
  EditorState& s = e.s;
  go_to_line(e, m.line);
  load_current(e);
  s.block_mode = 2;
  s.block_first_line = s.block_last_line = m.line;
  s.block_first_column = static_cast<int16_t>(m.pos + 1);
  s.block_last_column = static_cast<int16_t>(m.pos + s.search_length);
  if (asking) {
    if (m.line < s.top_line || m.line >= s.top_line + s.rows / 2) s.top_line = std::max(0, m.line - 1);
  } else if (m.line < s.top_line || m.line >= s.top_line + s.rows) {
    s.top_line = std::max(0, m.line - s.rows / 2);
  }
  s.window_row = static_cast<uint8_t>(s.current_line - s.top_line + 1);
  place_cursor(e, m.pos + 1);
  const int last = m.pos + s.search_length;
  // The cursor stands at the start of the match, so its end may still lie beyond the right edge.
  // With 78 columns and a match of 5 at position 99, scrolling goes to 26 and the cursor to window
  // column 74. A match wider than the window puts the cursor in column 1.
  if (last > s.scroll_column + s.columns) {
    s.scroll_column = static_cast<uint16_t>(last - s.columns);
    s.window_column = static_cast<uint8_t>(std::max(1, m.pos + 1 - s.scroll_column));
    s.cursor_column = static_cast<uint16_t>(s.scroll_column + s.window_column);
  }
  draw_all(e);
}

// Replaces the match at `pos` of the line buffer; false when the line would grow too long.
bool replace_at(Editor& e, int pos) {
  const std::string_view with = replace_text(e);
  const int len = buf_length(e), sl = e.s.search_length, rl = static_cast<int>(with.size());
  // The new length has to stay below the limit; otherwise nothing is touched, and the callers go
  // on without this replacement.
  if (len + rl - sl >= e.s.max_line_length) return false;
  char* t = buf_text(e);
  // The tail moves before the new text is copied, or a longer replacement would overwrite it. In
  // "a cat b", replacing 3 characters at position 2 with 5 moves 2 characters from position 5 to
  // 7, and the length goes from 7 to 9.
  std::memmove(t + pos + rl, t + pos + sl, len - pos - sl);
  std::memcpy(t + pos, with.data(), rl);
  buf_set_length(e, len + rl - sl);
  // Bit 0 makes store_current write the buffer back; bit 1 marks the text as differing from its
  // file.
  e.s.modified |= 3;
  return true;
}

// Works through the text line by line in the line buffer and stores a line once after its last
// replacement. Returns the number of replacements, or -1 when a store failed, and goes back to the
// line it started from.
int replace_all(Editor& e) {
  EditorState& s = e.s;
  if (!store_current(e)) return -1;
  const int back = s.current_line;
  const std::string_view str = search_text(e);
  const bool whole = g_options & OPT_WHOLE, match_case = g_options & OPT_CASE;
  int count = 0;
  go_to_line(e, 0);
  for (int i = 0; i < s.line_count; ++i) {
    if (i > 0) go_to_line(e, i);
    load_current(e);
    int p = 0;
    bool changed = false;
    for (;;) {
      if (g_unmatchable) break;
      p = find_in_line(current_text(e), p, str, whole, match_case, e.s.codes);
      if (p < 0) break;
      // A line that would grow too long keeps the replacements made so far, and the work goes on
      // with the next line.
      if (!replace_at(e, p)) break;
      ++count;
      changed = true;
      // Continuing behind the inserted text keeps it from being searched again; changing "a" to
      // "aa" would otherwise go on until the line is full.
      p += s.replace_length;
    }
    if (changed && !store_current(e)) {
      // The failed line goes back to its stored text, while the lines before it stay changed. That
      // is why a count of -1 also sets the modified bit below.
      e.no_memory = false;
      load_current(e);
      count = -1;
      break;
    }
  }
  go_to_line(e, back);
  load_current(e);
  if (count != 0) s.modified |= 2;
  return count;
}

}  // namespace

int find_in_line(std::string_view line, int from, std::string_view s, bool whole_word, bool match_case,
                 const TextCodes* codes) {
  const int n = static_cast<int>(line.size()), m = static_cast<int>(s.size());
  // An empty string would otherwise match at every position.
  if (m == 0) return -1;
  for (int p = std::max(0, from); p + m <= n; ++p) {
    bool ok = true;
    for (int i = 0; i < m && ok; ++i) {
      uint8_t a = static_cast<uint8_t>(line[p + i]), b = static_cast<uint8_t>(s[i]);
      if (!match_case && codes) a = codes->upper(a), b = codes->upper(b);
      else if (!match_case) a = ascii_upper(a), b = ascii_upper(b);
      ok = a == b;
    }
    if (!ok) continue;
    // The ends of the line count as word boundaries. Searching "cat" in "concat cat" rejects
    // position 3, because an 'n' stands before it, and returns 7.
    if (whole_word && ((p > 0 && word_char(line[p - 1], codes)) || (p + m < n && word_char(line[p + m], codes))))
      continue;
    return p;
  }
  return -1;
}

bool search_ask(const uint8_t dialog_colours[4]) {
  return open_box(dialog_colours, false) != BOX_CANCEL && g_search[0] != 0;
}

// The text is a view of g_search, not a copy: the next search box or search_forget changes what it
// shows.
SearchWhat search_what() {
  return {g_search, (g_options & OPT_WHOLE) != 0, (g_options & OPT_CASE) != 0};
}

std::string search_text_utf8() {
  std::string out;
  for (size_t i = 0; i < sizeof g_search && g_search[i]; ++i) {
    const char32_t c = g_search_host[i] ? g_search_host[i] : cp866_char(static_cast<uint8_t>(g_search[i]));
    utf8_append(out, c);
  }
  return out;
}

void search_forget() {
  // A 0 in the first place is enough, since the strings are read up to their 0.
  g_search[0] = g_replace[0] = 0;
  g_search_host[0] = g_replace_host[0] = 0;
  g_options = 0;
}

// Index 0 finds, 1 finds again, 2 changes. A block within one line becomes the search string, then
// the box is shown unless find again already has one, and the work goes to replace_all, a single
// show_match or the loop that asks.
void run_search(Editor& e, int index) {
  EditorState& s = e.s;
  if (s.line_count == 1 && buf_length(e) == 0) return;
  // A line block or one over several lines cannot serve as a search string, so it is dropped here.
  if (s.block_mode == 1 || (s.block_mode == 2 && s.block_first_line != s.block_last_line)) block_clear(e);
  // The line buffer has to be stored before the search moves to another line and loads that one
  // over it.
  if (!store_current(e)) {
    e.no_memory = false;
    return report(-1);
  }
  if (s.block_mode == 2) {
    const std::string_view line = current_text(e);
    int n = 0;
    for (int c = s.block_first_column; c <= s.block_last_column && n < 63; ++c, ++n) {
      // Columns past the end of the line read as spaces: columns 4 to 8 of "abcde" give "de" and
      // three spaces.
      const uint8_t code = c <= static_cast<int>(line.size()) ? static_cast<uint8_t>(line[c - 1]) : ' ';
      // A 0 would end the search string anyway, so the copy stops there.
      if (code == 0) break;
      // A UTF-8 text's code stands for its character: the box holds that one.
      const char32_t ch = s.codes && code >= 0x80 ? s.codes->chars[code] : 0;
      const int byte = ch ? cp866_from_unicode(ch) : code;
      // A character outside code page 866 shows as '?', and its real value goes into the host
      // array, just as if it had been typed.
      g_search[n] = static_cast<char>(byte > 0 ? byte : '?');
      g_search_host[n] = byte > 0 ? 0 : ch;
    }
    g_search[n] = 0;
    s.search_length = static_cast<uint8_t>(n);
  }
  const bool change = index == 2;
  if (change && e.read_only()) return;
  bool all = false;
  // Find again with a string at hand, from the last search or from the block above, skips the box.
  if (!(index == 1 && s.search_length > 0) && !ask(e, change, all)) return;
  block_clear(e);
  if (all) return report(replace_all(e)), draw_all(e);
  Match m = find_next(e);
  if (m.line < 0) return report(0);
  if (!change) return show_match(e, m, false);
  int count = 0;
  // One turn round the text: it ends at the first occurrence it asked about.
  const Match first = m;
  bool wrapped = false;
  while (m.line >= 0) {
    show_match(e, m, true);
    WindowSpec style = plain_spec;
    style.top = 16;
    style.left = 25;
    const int answer = msg_box(&style, "Replace this occurrence ?", "  Yes  @  Skip  @  Cancel  ", 0);
    if (answer != 0 && answer != 1) break;
    // This holds for Skip, and also for a Yes whose replacement does not fit into the line.
    int next_from = m.pos + 1;
    if (answer == 0 && replace_at(e, m.pos)) {
      ++count;
      // As a cursor column this is the last inserted character, so find_next begins right after
      // it: 3 characters put in at position 4 give column 7, and the search starts at position 7.
      next_from = m.pos + s.replace_length;
      if (!store_current(e)) {
        e.no_memory = false;
        count = -1;
        break;
      }
      load_current(e);
    }
    block_clear(e);
    draw_current(e);
    // The next search starts one character after the cursor.
    place_cursor(e, std::max(1, next_from));
    const Match was = m;
    m = find_next(e);
    if (m.line < 0) break;
    if (m.line < was.line || (m.line == was.line && m.pos < was.pos)) wrapped = true;
    if (wrapped && (m.line > first.line || (m.line == first.line && m.pos >= first.pos))) break;
  }
  block_clear(e);
  report(count);
  draw_all(e);
}
