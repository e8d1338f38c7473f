// The fields of an entry, the number texts and the inner lines with their junctions.
#include "entry_fields.h"

#include <gtest/gtest.h>

#include <cstring>

#include "inner_lines.h"
#include "panel_fixture.h"

namespace {

// Builds single entries in memory and compares the fixed-width texts made from them, then draws
// lines inside a box and reads the screen cells back. name_of and size_of wrap name_field and
// size_field, which write into the caller's buffer: twelve columns for a name and nine for a size,
// each plus a terminator. The line test needs the headless screen; the others work on plain
// values.
FileEntry entry(const char* name, uint8_t attr = 0, uint64_t size = 0) {
  FileEntry e{};
  e.attr = attr;
  e.size = size;
  std::strncpy(e.name, name, 12);
  const char* dot = std::strchr(name, '.');
  // A name that begins with a dot counts in full, so ".." gets 2 and not 0.
  e.base_len = static_cast<uint8_t>(dot && name[0] != '.' ? dot - name : std::strlen(name));
  if (dot) e.flags |= FE_HAS_EXT;
  return e;
}

std::string name_of(const FileEntry& e, bool by_char = false) {
  char out[13];
  name_field(e, by_char, out);
  return out;
}

std::string size_of(const FileEntry& e, bool dir_size = false) {
  char out[10];
  size_field(e, dir_size, out);
  return out;
}

}  // namespace

TEST(EntryFields, Names) {
  // Eight columns of name, one for a sign and three of extension: readme is padded by two, the
  // sign column is blank, then comes txt.
  EXPECT_EQ(name_of(entry("readme.txt")), "readme   txt");
  EXPECT_EQ(name_of(entry("a.c")), "a        c  ");
  EXPECT_EQ(name_of(entry("makefile")), "makefile    ");
  EXPECT_EQ(name_of(entry("..", DOS_A_DIR)), "..          ");
  // The literal is split because \xB0 would otherwise take the "d" and "a" after it as further hex
  // digits.
  EXPECT_EQ(name_of(entry("sys.dat", DOS_A_SYSTEM)), "Sys     \xB0" "dat");
  FileEntry marked = entry("x.y");
  marked.flags |= FE_MARKED;
  EXPECT_EQ(name_of(marked), "x        y  ") << "marks show by colour in the Color scheme";
  EXPECT_EQ(name_of(marked, true), "x       \xDDy  ");
  FileEntry hidden = entry("\xa0\xa1.txt", DOS_A_HIDDEN);
  EXPECT_EQ(name_of(hidden), "\x80\xa1      \xB0txt") << "a Cyrillic first letter in capitals";
  hidden.flags |= FE_MARKED;
  // The sign column has room for one character, so a marked hidden file gets 0xDB, different from
  // 0xB0 for hidden alone and 0xDD for marked alone.
  EXPECT_EQ(name_of(hidden, true), "\x80\xa1      \xDBtxt");
}

TEST(EntryFields, Sizes) {
  EXPECT_EQ(size_of(entry("..", DOS_A_DIR)), "\x10UP--DIR\x11");
  EXPECT_EQ(size_of(entry("..", DOS_A_DIR), true), "        0") << "sizes computed";
  EXPECT_EQ(size_of(entry("SUB", DOS_A_DIR, 4096)), "\x10SUB-DIR\x11");
  EXPECT_EQ(size_of(entry("SUB", DOS_A_DIR, 4096), true), "     4096");
  EXPECT_EQ(size_of(entry("f", 0, 0)), "        0");
  EXPECT_EQ(size_of(entry("f", 0, 999999999)), "999999999");
  // Ten digits no longer fit in nine columns; 1,000,000,000 / 1024 is 976562.5, and the fraction
  // is dropped.
  EXPECT_EQ(size_of(entry("f", 0, 1000000000)), "  976562K");
  EXPECT_EQ(size_of(entry("f", 0, 3ull << 30)), " 3145728K");
  // In K this would be 209715200K, ten characters, so the next unit is taken.
  EXPECT_EQ(size_of(entry("f", 0, 200ull << 30)), "  204800M");
  EXPECT_EQ(size_of(entry("f", 0, 300ull << 40)), "  307200G");
  // The largest value still fits: 16777215T fills the nine columns exactly.
  EXPECT_EQ(size_of(entry("f", 0, UINT64_MAX)), "16777215T");
  EXPECT_EQ(fitted_number(123, 3), "123");
  EXPECT_EQ(fitted_number(1234, 3), " 1K");
}

TEST(EntryFields, DatesAndTimes) {
  const uint16_t date = dos_pack_date(2003, 7, 9), time = dos_pack_time(14, 5, 0);
  // The country's first number picks the date order: 0 month first, 1 day first, 2 year first; 7
  // is none of these and gives question marks. Its last two characters separate date and time, and
  // the flag selects the 24-hour clock.
  struct Case {
    DosCountry country;
    const char* date;
    const char* time;
  } cases[] = {
      {{0, ',', '.', '/', ':', true}, " 7/09/03", " 14:05"},
      {{1, '.', ',', '.', '.', true}, " 9.07.03", " 14.05"},
      {{2, ',', '.', '-', ':', true}, " 3-07-09", " 14:05"},
      {{0, ',', '.', '/', ':', false}, " 7/09/03", "02:05p"},
      {{7, ',', '.', '/', ':', true}, "??.??.??", " 14:05"},
  };
  for (const Case& c : cases) {
    char d[9], t[7];
    date_field(date, c.country, d);
    time_field(time, c.country, t);
    EXPECT_STREQ(d, c.date);
    EXPECT_STREQ(t, c.time);
  }
  char d[9], t[7];
  const DosCountry us{0, ',', '.', '/', ':', false};
  date_field(dos_pack_date(2012, 12, 25), us, d);
  EXPECT_STREQ(d, "12/25/12") << "a first number of two digits keeps them";
  // On the 12-hour clock the hour is taken modulo 12, so half past midnight shows 00 and so does
  // noon, told apart by "a" and "p".
  time_field(dos_pack_time(0, 30, 0), us, t);
  EXPECT_STREQ(t, "00:30a");
  time_field(dos_pack_time(12, 0, 0), us, t);
  EXPECT_STREQ(t, "00:00p");
}

TEST(EntryFields, NumberTexts) {
  EXPECT_EQ(number_text(1234567, '.'), "1.234.567");
  EXPECT_EQ(number_text(1000, '.'), "1.000");
  EXPECT_EQ(number_text(0, ','), "0");
  EXPECT_EQ(number_text(999, ','), "999");
  EXPECT_EQ(number_text(5000000000ull, ','), "5,000,000,000");
  EXPECT_EQ(number_text(UINT64_MAX, ','), "18,446,744,073,709,551,615");
}

class InnerLineTest : public PanelTest {};

TEST_F(InnerLineTest, JunctionsWithTheFrameAndEachOther) {
  WindowSpec box{};
  box.frame_style = FRAME_SINGLE;
  box.top = 3;
  box.left = 10;
  box.bottom = 9;
  box.right = 20;
  box.frame_bg = 1;
  box.frame_fg = 14;
  box.fill_char = ' ';
  win_open(SAVE_NONE, &box);
  // Distances count from the box's top left corner: 4 puts a vertical line at column 10 + 4 = 14,
  // and 2 a horizontal one at row 3 + 2 = 5. The last number is where the line ends, measured the
  // same way; 0 runs it to the opposite side.
  const InnerLine lines[] = {
      {LINE_SINGLE, true, 4, 0},   // column 14, top to bottom
      {LINE_SINGLE, false, 2, 0},  // row 5, left to right: crosses it
      {LINE_DOUBLE, true, 8, 2},   // column 18, ends on the single line
      {LINE_SINGLE, false, 4, 2},  // row 7, ends inside
  };
  draw_inner_lines(box, lines);
  EXPECT_EQ(hl_char(3, 14), 0xC2);  // ┬
  EXPECT_EQ(hl_char(9, 14), 0xC1);  // ┴
  EXPECT_EQ(hl_char(5, 10), 0xC3);  // ├
  EXPECT_EQ(hl_char(5, 20), 0xB4);  // ┤
  EXPECT_EQ(hl_char(5, 14), 0xC5);  // ┼
  EXPECT_EQ(hl_char(3, 18), 0xD2);  // ╥: a double line leaves the single frame
  EXPECT_EQ(hl_char(4, 18), 0xBA);  // ║
  EXPECT_EQ(hl_char(5, 18), 0xD0);  // ╨: and ends on the single line
  EXPECT_EQ(hl_char(7, 10), 0xC3);  // ├
  EXPECT_EQ(hl_char(7, 11), 0xC4);
  EXPECT_EQ(hl_char(7, 12), 0xC4);  // its last cell is a plain line
  EXPECT_EQ(hl_char(7, 13), ' ');
  EXPECT_EQ(hl_char(6, 14), 0xB3);
  // The lines take the frame's colours: background 1 and foreground 14 make 0x1E.
  EXPECT_EQ(hl_attr(5, 14), 0x1E);
  // A double frame: single lines meet it with mixed junctions.
  box.frame_style = FRAME_DOUBLE;
  win_open(SAVE_NONE, &box);
  const InnerLine cross[] = {{LINE_SINGLE, true, 4, 0}, {LINE_SINGLE, false, 2, 0}};
  draw_inner_lines(box, cross);
  EXPECT_EQ(hl_char(3, 14), 0xD1);  // ╤
  EXPECT_EQ(hl_char(9, 14), 0xCF);  // ╧
  EXPECT_EQ(hl_char(5, 10), 0xC7);  // ╟
  EXPECT_EQ(hl_char(5, 20), 0xB6);  // ╢
  // Lines outside the interior are left out.
  const InnerLine outside[] = {{LINE_SINGLE, true, 0, 0}, {LINE_SINGLE, false, 40, 0}};
  draw_inner_lines(box, outside);
  // Distance 0 falls on the frame itself and 40 on row 43, below the box, so the left side keeps
  // its double line.
  EXPECT_EQ(hl_char(4, 10), 0xBA);
}
