// Host text on the screen: what the cells hold, what the terminal is sent, and what a terminal
// emulator shows after reading it.
#include <vterm.h>

#include <string>

#include "cp866.h"
#include "host_text.h"
#include "term_render.h"
#include "ui_fixture.h"

namespace {

// The bytes the terminal gets for the change from an empty screen to the current one, without
// the cursor's position and colours: just the text.
std::string terminal_text() {
  TermRenderer r;
  r.sync = false;
  TermFrame f;
  std::string out;
  TermFrame empty;
  empty.rows = 25;
  for (int i = 0; i < 25 * PC_COLS; ++i) {
    empty.cells[static_cast<size_t>(i) * 2] = ' ';
    empty.cells[static_cast<size_t>(i) * 2 + 1] = 0x07;
  }
  render_frame(r, empty, out);
  out.clear();
  frame_from_video(f);
  f.cursor_visible = false;
  render_frame(r, f, out);
  // Drop control sequences: what is left is what the terminal prints.
  std::string text;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      text += out[i];
      continue;
    }
    ++i;
    if (i < out.size() && out[i] == '[')
      while (i + 1 < out.size() && !(out[i + 1] >= 0x40 && out[i + 1] <= 0x7E)) ++i;
    ++i;
  }
  return text;
}

// What libvterm shows in row 0 after reading the renderer's bytes for the whole screen.
std::string emulator_row(int cols) {
  VTerm* vt = vterm_new(25, 80);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  TermRenderer r;
  r.sync = false;
  TermFrame f;
  frame_from_video(f);
  std::string out;
  render_frame(r, f, out);
  vterm_input_write(vt, out.data(), out.size());
  std::string row;
  for (int col = 0; col < cols; ++col) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{0, col}, &c);
    if (c.width == 2) ++col;
    for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && c.chars[k]; ++k) utf8_append(row, c.chars[k]);
    if (!c.chars[0]) row += ' ';
  }
  vterm_free(vt);
  return row;
}

}  // namespace

TEST_F(UiTest, HostTextCellsAndTerminalBytes) {
  struct Case {
    const char* what;
    std::string text;
    int cells;           // field width; 0 writes the text alone
    std::string bytes;   // the code page 866 bytes the cells hold
    std::string shown;   // the row as it shows
    std::string sent;    // the printable bytes the terminal receives (blanks stay blank)
  };
  const Case cases[] = {
      {"ASCII", "readme.txt", 0, "readme.txt", "readme.txt", "readme.txt"},
      {"Latin-1", "café Straße", 0, "caf? Stra?e", "café Straße", "café Straße"},
      {"Cyrillic keeps its bytes", "ёжик", 0, "\xF1\xA6\xA8\xAA", "ёжик", "ёжик"},
      {"Greek", "Ωμέγα", 0, "?????", "Ωμέγα", "Ωμέγα"},
      {"dash and euro", "a—b €5", 0, "a?b ?5", "a—b €5", "a—b €5"},
      {"CJK takes two cells a character", "日本.txt", 0, "????.txt", "日本.txt", "日本.txt"},
      {"emoji", "🙂x", 0, "??x", "🙂x", "🙂x"},
      {"a control character shows its glyph", "a\x1b[2Jb", 0, "a\x1b[2Jb", "a←[2Jb", "a←[2Jb"},
      {"a direction override is a '?'", "\u202Egnp.exe", 0, "?gnp.exe", "?gnp.exe", "?gnp.exe"},
      {"a combining mark takes no cell", "e\u0301t\u00e9", 0, "et?", "eté", "eté"},
      {"a byte of no UTF-8", "a\xff\xfe" "b", 0, "a??b", "a??b", "a??b"},
      {"a wide character that does not fit is a blank", "日本語", 5, "???? ", "日本", "日本"},
      {"a field is padded", "é", 3, "?  ", "é", "é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scr_clear(0, 7);
    const int n = win_host_text(nullptr, 1, 1, c.text, 0, 7, c.cells);
    EXPECT_EQ(n, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(hl_text(1, 1, static_cast<int>(c.bytes.size())), c.bytes);
    EXPECT_EQ(hl_row(1), c.shown);
    EXPECT_EQ(terminal_text(), c.sent);
    std::string seen = emulator_row(static_cast<int>(c.bytes.size()));
    seen.erase(seen.find_last_not_of(' ') + 1);
    EXPECT_EQ(seen, c.shown);
  }
}

TEST_F(UiTest, HostCharactersFollowTheirCells) {
  scr_clear(0, 7);
  win_host_text(nullptr, 2, 1, "日本 é", 0, 7, 0);
  // A box over them and closed again: they show again.
  WindowSpec s = box(1, 1, 4, 20);
  ASSERT_EQ(win_open(SAVE_RECT, &s), 0);
  win_host_text(&s, 1, 1, "ü", 1, 15, 0);
  EXPECT_EQ(hl_row(3), "│                  │");
  ASSERT_EQ(win_close(), 0);
  EXPECT_EQ(hl_row(2), "日本 é");
  // Plain text over one half of a wide character: the other half shows its byte.
  scr_text(2, 2, "x", 0, 7, 0);
  EXPECT_EQ(hl_row(2), "?x本 é");
  // Scrolling carries them along.
  win_host_text(nullptr, 5, 1, "Ω€", 0, 7, 0);
  win_scroll(nullptr, 1, 1);
  EXPECT_EQ(hl_row(4), "Ω€");
}

TEST(HostText, FitsAndCuts) {
  struct Case {
    std::string text;
    int cells;
    bool arrow;
    std::string want;
  } const cases[] = {
      {"café", 4, true, "café"},
      {"Straßenbahn", 6, true, "Stra\u00df\u2192"},
      {"日本語", 4, false, "日本"},
      {"日本語", 4, true, "日\u2192"},
      {"日本語", 5, true, "日本\u2192"},
      {"x", 0, true, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_text_fit(c.text, c.cells, c.arrow), c.want) << c.text << " in " << c.cells;
    EXPECT_LE(host_text_cells(host_text_fit(c.text, c.cells, c.arrow)), c.cells);
  }
  EXPECT_EQ(host_text_tail("/home/me/ĉambro", 10), ".../ĉambro");
  EXPECT_EQ(host_text_cells("日本.txt"), 8);
}

TEST(HostText, Utf8Validity) {
  struct Case {
    std::string bytes;
    bool valid;
  } const cases[] = {
      {"plain", true},        {"жé日🙂", true},          {"\xC0\xAF", false},  // overlong
      {"\xED\xA0\x80", false},  // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\x80", false},         {"\xE6\x97", false},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_valid(c.bytes), c.valid) << c.bytes;
  EXPECT_TRUE(utf8_valid("\xE6\x97", true));  // cut at the end of a block
}
