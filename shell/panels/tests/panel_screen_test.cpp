// What the panels put on the screen: frames, titles, inner lines, headers, entries, the info
// view, the mini status line, the key bar and the command line row.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "panel_fixture.h"
#include "panels_internal.h"

namespace {

// The attribute byte of a colour pair.
uint8_t attr(int bg, int fg) { return static_cast<uint8_t>(bg << 4 | fg); }

void set_mtime(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  timespec ts[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
  utimensat(AT_FDCWD, path.c_str(), ts, 0);
}

const std::string kKeyBar =
    " 1Help   2Menu   3View   4Edit   5Copy   6RenMov 7Mkdir  8Delete 9PullDn10Quit  ";

}  // namespace

TEST_F(PanelTest, DefaultLayoutOf80By25) {
  file("readme.txt");
  dir("SUB");
  draw_all();
  // Full screen is on by default: both panels run down to row 23.
  EXPECT_EQ(hl_char(1, 1), 0xC9);
  EXPECT_EQ(hl_char(1, 40), 0xBB);
  EXPECT_EQ(hl_char(23, 1), 0xC8);
  EXPECT_EQ(hl_char(23, 40), 0xBC);
  EXPECT_EQ(hl_char(1, 41), 0xC9);
  EXPECT_EQ(hl_char(23, 80), 0xBC);
  // Titles centred in the top frame line; the active one in the current-file colours.
  EXPECT_EQ(hl_text(1, 18, 5), " C:\\ ");
  EXPECT_EQ(hl_attr(1, 18), attr(3, 0));
  EXPECT_EQ(hl_text(1, 58, 5), " C:\\ ");
  EXPECT_EQ(hl_attr(1, 58), attr(1, 15));
  EXPECT_EQ(std::string(panel(1).title), " C:\\ ");
  // Brief view: three columns with a "Name" header each, in the marked-files colour.
  for (int col : {6, 19, 32}) {
    EXPECT_EQ(hl_text(2, col, 4), "Name") << col;
    EXPECT_EQ(hl_attr(2, col), attr(1, 14));
  }
  // Inner lines meet the double frame and the mini status separator with junctions.
  EXPECT_EQ(hl_char(1, 14), 0xD1);
  EXPECT_EQ(hl_char(2, 14), 0xB3);
  EXPECT_EQ(hl_char(21, 14), 0xC1);
  EXPECT_EQ(hl_char(21, 27), 0xC1);
  EXPECT_EQ(hl_char(21, 1), 0xC7);
  EXPECT_EQ(hl_char(21, 2), 0xC4);
  EXPECT_EQ(hl_char(21, 40), 0xB6);
  EXPECT_EQ(hl_attr(21, 14), attr(1, 15));
  // The entries, directories first; the cursor bar on the first one of the active panel.
  EXPECT_EQ(hl_text(3, 2, 12), "SUB         ");
  EXPECT_EQ(hl_attr(3, 2), attr(3, 0));
  EXPECT_EQ(hl_text(4, 2, 12), "readme   txt");
  EXPECT_EQ(hl_attr(4, 2), attr(1, 15));
  EXPECT_EQ(hl_attr(3, 42), attr(1, 15)) << "no bar in the other panel";
  // The mini status line shows the current entry.
  EXPECT_EQ(hl_text(22, 2, 22), "SUB          \x10SUB-DIR\x11");
  // The command line and the key bar.
  EXPECT_EQ(hl_text(24, 1, 5), "C:\\> ");
  EXPECT_EQ(hl_text(25, 1, 80), kKeyBar);
  EXPECT_EQ(hl_attr(25, 2), attr(0, 15));
  EXPECT_EQ(hl_attr(25, 3), attr(3, 0));
  EXPECT_EQ(hl_attr(25, 8), attr(3, 0));
  EXPECT_EQ(hl_attr(25, 9), attr(0, 15));
}

TEST_F(PanelTest, WindowsWithoutFullScreen) {
  settings.options &= ~OPT_FULL_SCREEN;
  draw_all();
  EXPECT_EQ(hl_char(15, 1), 0xC8);
  EXPECT_EQ(hl_char(15, 80), 0xBC);
  EXPECT_EQ(hl_char(16, 1), ' ');
  EXPECT_EQ(panel(1).window.bottom, 15);
  EXPECT_EQ(panel(2).window.left, 41);
  EXPECT_EQ(panel(3).window.top, 12);
  EXPECT_EQ(int{panel(1).visible_count}, 10 * 3);
  // Panel 3 on: panel 1 takes the upper half, the lower panels start at row 12.
  panel_switch(panel(3));
  draw_all();
  EXPECT_EQ(panel(1).window.bottom, 1 + 22 / 2 - 1);
  EXPECT_EQ(panel(3).window.top, 12);
  EXPECT_EQ(panel(3).window.bottom, 12 + 22 / 2 - 1);
  EXPECT_EQ(hl_char(12, 1), 0xC9);
}

TEST_F(PanelTest, FullViewFieldsAndSeparators) {
  dir("SUB");
  file("SUB/readme.txt", 1234);
  file("SUB/big.dat", 5000000000ull);
  set_mtime(host("SUB/readme.txt"), 2021, 3, 4, 5, 6);
  set_mtime(host("SUB/big.dat"), 1999, 12, 31, 23, 59);
  set_mtime(root, 2020, 11, 22, 13, 14);  // ".." carries its parent's date
  ASSERT_EQ(dos_chdir("C:\\SUB"), 0);
  panel_take_current_dir(panel(1));
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  EXPECT_EQ(hl_text(2, 6, 4), "Name");
  EXPECT_EQ(hl_text(2, 18, 4), "Size");
  EXPECT_EQ(hl_text(2, 27, 4), "Date");
  EXPECT_EQ(hl_text(2, 35, 4), "Time");
  EXPECT_EQ(hl_text(3, 2, 38), "..          \xB3\x10UP--DIR\x11\xB3" "11/22/20\xB3 13:14");
  EXPECT_EQ(hl_text(4, 2, 38), "big      dat\xB3 4882812K\xB3" "12/31/99\xB3 23:59");
  EXPECT_EQ(hl_text(5, 2, 38), "readme   txt\xB3     1234\xB3 3/04/21\xB3 05:06");
  // The cursor row is one unbroken bar; elsewhere the separators are in the frame colours.
  EXPECT_EQ(hl_attr(3, 14), attr(3, 0));
  EXPECT_EQ(hl_attr(4, 14), attr(1, 15));
  EXPECT_EQ(hl_attr(4, 2), attr(1, 15));
  EXPECT_EQ(hl_text(6, 2, 38), std::string(12, ' ') + "\xB3" + std::string(9, ' ') + "\xB3" +
                                   std::string(8, ' ') + "\xB3      ");
  // Lines at columns 13, 23 and 32 of the interior; the title lies over the middle junction.
  for (int col : {14, 24, 33}) EXPECT_EQ(hl_char(21, col), 0xC1) << col;
  EXPECT_EQ(hl_char(1, 14), 0xD1);
  EXPECT_EQ(hl_char(1, 33), 0xD1);
  EXPECT_EQ(hl_text(1, 17, 8), " C:\\SUB ");
  // The panel totals keep 64 bits; the record's field saturates.
  EXPECT_EQ(panel_total_size(panel(1)), 5000001234ull);
  const uint32_t saturated = panel(1).total_size;
  EXPECT_EQ(saturated, 0xFFFFFFFFu);
  EXPECT_EQ(panel_files_read(panel(1)), 2u);
}

TEST_F(PanelTest, FullViewWithoutMiniStatusReachesTheFrame) {
  dir("SUB");  // below the root: no disk line on the bottom frame
  ASSERT_EQ(dos_chdir("C:\\SUB"), 0);
  panel_take_current_dir(panel(1));
  settings.options &= ~OPT_MINI_STATUS;
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  EXPECT_EQ(hl_char(23, 14), 0xCF);
  EXPECT_EQ(hl_char(22, 14), 0xB3);
  EXPECT_EQ(hl_char(21, 1), 0xBA);
  EXPECT_EQ(int{panel(1).visible_count}, 23 - 1 - 2);
}

TEST_F(PanelTest, BriefViewRunsDownThreeColumns) {
  for (int i = 0; i < 20; ++i) file("f" + std::to_string(100 + i));
  draw_all();
  // 18 rows per column: the 19th and 20th names open the second column.
  EXPECT_EQ(hl_text(3, 2, 12), "f100        ");
  EXPECT_EQ(hl_text(20, 2, 12), "f117        ");
  EXPECT_EQ(hl_text(3, 15, 12), "f118        ");
  EXPECT_EQ(hl_text(4, 15, 12), "f119        ");
  EXPECT_EQ(hl_text(5, 15, 12), std::string(12, ' '));
  EXPECT_EQ(hl_text(3, 28, 12), std::string(12, ' '));
  EXPECT_EQ(hl_char(3, 14), 0xB3);
  EXPECT_EQ(int{panel(1).visible_count}, 18 * 3);
  // A cell redrawn on its own keeps its column.
  panel_set_current(panel(1), 19);
  panel_draw_entry(panel(1), 0);
  panel_draw_entry(panel(1), 19);
  EXPECT_EQ(hl_attr(3, 2), attr(1, 15));
  EXPECT_EQ(hl_attr(4, 15), attr(3, 0));
  EXPECT_EQ(hl_text(22, 2, 12), "f119        ") << "the mini status line follows the cursor";
  EXPECT_EQ(cursor_cell_row, 4);
  EXPECT_EQ(cursor_cell_col, 15);
}

// Memory beyond the settings block's 32-bit fields is shown in full.
TEST_F(PanelTest, InfoViewShowsMemoryBeyondFourGigabytes) {
  settings.total_memory = settings.free_memory = 0xFFFFFFFF;
  memory_facts = {uint64_t{24} << 30, uint64_t{20} << 30};
  draw_all();
  panel_other_view(VIEW_INFO);
  qx_drawall();
  EXPECT_NE(hl_row(5).find("25,769,803,776 Bytes Memory"), std::string::npos) << hl_row(5);
  EXPECT_NE(hl_row(6).find("21,474,836,480 Bytes Free"), std::string::npos) << hl_row(6);
}

TEST_F(PanelTest, InfoViewDescribesTheOtherPanel) {
  file("a.txt", 1000);
  file("b.txt", 2500);
  settings.total_memory = 655360;
  settings.free_memory = 1234567;
  draw_all();
  panel_other_view(VIEW_INFO);
  ASSERT_EQ(panel(2).view_mode, VIEW_INFO);
  qx_drawall();
  EXPECT_EQ(hl_text(1, 58, 6), " Info ");
  EXPECT_EQ(hl_text(2, 42, 38), " The QUILLFEN Commander,  Version 3.0 ");
  EXPECT_EQ(hl_char(4, 41), 0xC7);
  EXPECT_EQ(hl_char(4, 60), 0xC4);
  EXPECT_EQ(hl_char(11, 80), 0xB6);
  const std::string memory = "655,360 Bytes Memory";
  EXPECT_EQ(hl_text(5, 42 + (38 - 20) / 2, 20), memory);
  EXPECT_EQ(hl_text(6, 42 + (38 - 20) / 2, 20), "1,234,567 Bytes Free");
  EXPECT_NE(hl_text(7, 42, 38).find(" Total bytes on drive C"), std::string::npos) << hl_row(7);
  EXPECT_NE(hl_text(8, 42, 38).find(" Bytes free on drive C"), std::string::npos) << hl_row(8);
  const std::string files = "2 files use 3,500 bytes in ";
  EXPECT_EQ(hl_text(9, 42 + (38 - 27) / 2, 27), files);
  EXPECT_EQ(hl_text(10, 42 + (38 - 5) / 2, 5), " C:\\ ");
  EXPECT_EQ(hl_text(12, 42, 37), "  No `dirinfo' file in this directory");
  // The host path of the directory on the line under its DOS path.
  const std::string host_path = " " + root + " ";
  EXPECT_EQ(hl_text(11, 42 + (38 - static_cast<int>(host_path.size())) / 2,
                    static_cast<int>(host_path.size())),
            host_path);
  EXPECT_EQ(hl_char(11, 42), 0xC4);
  // The drive letter is drawn in the marked-files colour.
  const int letter = 42 + static_cast<int>(hl_text(7, 42, 38).find(" Total bytes on drive C")) + 22;
  EXPECT_EQ(hl_attr(7, letter), attr(1, 14));
  EXPECT_EQ(hl_attr(7, letter - 1), attr(1, 15));

  // The description file, control characters as spaces, cut at the frame.
  {
    std::string text = "First line\tend\r\nSecond " + std::string(60, 'x') + "\n";
    int fd = open(host("dirinfo").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
  }
  qx_rereadwindow(panel(1));
  qx_drawall();
  EXPECT_EQ(hl_text(12, 42, 16), "First line end  ");
  EXPECT_EQ(hl_text(13, 42, 38), "Second " + std::string(31, 'x'));
  EXPECT_EQ(hl_char(13, 80), 0xBA);

  // Ctrl-L again: the file list is back.
  panel_other_view(VIEW_INFO);
  EXPECT_EQ(panel(2).view_mode, VIEW_BRIEF);
  qx_drawall();
  EXPECT_EQ(hl_text(2, 46, 4), "Name");
}

TEST_F(PanelTest, FiftyRows) {
  start(50);
  draw_all();
  EXPECT_EQ(panel(1).window.bottom, 48);
  EXPECT_EQ(hl_char(48, 1), 0xC8);
  EXPECT_EQ(hl_char(46, 1), 0xC7);
  EXPECT_EQ(panel(3).window.top, 25);
  EXPECT_EQ(hl_text(50, 1, 80), kKeyBar);
  EXPECT_EQ(hl_text(49, 1, 4), "C:\\>");
  EXPECT_EQ(int{panel(1).visible_count}, (48 - 1 - 4) * 3);
  settings.options &= ~OPT_FULL_SCREEN;
  draw_all();
  EXPECT_EQ(panel(1).window.bottom, 1 + (2 * 50 - 6) / 3);
  EXPECT_EQ(hl_char(32, 40), 0xBC);
}

TEST_F(PanelTest, MiniStatusOfMarkedEntries) {
  file("one", 1000);
  file("two", 2500);
  dir("DIR");
  draw_all();
  Panel& p = panel(1);
  panel_files(p)[find(p, "one")].flags |= FE_MARKED;
  panel_files(p)[find(p, "two")].flags |= FE_MARKED;
  qx_drawmini(p);
  const std::string text = "3,500 bytes in 2 files";
  EXPECT_EQ(hl_text(22, 2 + (38 - 22) / 2, 22), text);
  EXPECT_EQ(hl_attr(22, 2 + (38 - 22) / 2), attr(1, 14));
  // A marked directory counts only with subdirectory sizes.
  panel_files(p)[find(p, "DIR")].flags |= FE_MARKED;
  qx_drawmini(p);
  EXPECT_EQ(hl_text(22, 2 + (38 - 22) / 2, 22), text);
  settings.options |= OPT_SUBDIR_SIZES;
  qx_drawmini(p);
  EXPECT_NE(hl_row(22).find("3,500 bytes in 3 files & DIRs"), std::string::npos) << hl_row(22);
}

TEST_F(PanelTest, KeyBarSetsAndOff) {
  draw_all();
  keybar_set = KEYS_CTRL;
  settings.state |= ST_REDRAW_KEYBAR;
  qx_drawkeyb();
  EXPECT_EQ(hl_text(25, 1, 24), " 1Panel1 2Panel2 3Panel3");
  EXPECT_EQ(settings.state & ST_REDRAW_KEYBAR, 0u);
  keybar_set = KEYS_SHIFT;
  settings.state |= ST_REDRAW_KEYBAR;
  qx_drawkeyb();
  EXPECT_EQ(hl_text(25, 1, 16), " 1       2MMenu ");
  settings.options &= ~OPT_KEY_BAR;
  settings.state |= ST_REDRAW_KEYBAR;
  qx_drawkeyb();
  EXPECT_EQ(hl_text(25, 1, 80), std::string(80, ' '));
  EXPECT_EQ(hl_text(24, 1, 4), "C:\\>") << "the command line is still drawn";
}

TEST_F(PanelTest, TitlesOfDeepPathsFiltersAndLabels) {
  std::string deep = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE";
  std::string made;
  for (std::string_view part : {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE"}) {
    made += (made.empty() ? "" : "/") + std::string(part);
    dir(made);
  }
  ASSERT_EQ(dos_chdir("C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE"), 0);
  panel_take_current_dir(panel(1));
  draw_all();
  std::string title = panel(1).title;
  EXPECT_EQ(title.size(), 38u);
  EXPECT_EQ(title.substr(0, 7), " C:\\...");
  EXPECT_EQ(title.substr(title.size() - 10), "\\EEEEEEEE ");
  EXPECT_EQ(hl_text(1, 2, 38), title) << "the title fills the room exactly";
  // With window items the room is four less; the buttons sit in the corners.
  settings.options |= OPT_WINDOW_ITEMS;
  draw_all();
  EXPECT_EQ(std::string(panel(1).title).size(), 34u);
  EXPECT_EQ(hl_text(1, 2, 3), "[\xFE]");
  EXPECT_EQ(hl_text(1, 37, 3), "\xB5\x12\xC6");
  settings.options &= ~OPT_WINDOW_ITEMS;
  // A window wider than the title field: the room stops at the field's 39 characters.
  panel(1).flags |= PF_USER_POSITIONED;
  panel(1).window.right = 80;
  draw_all();
  EXPECT_EQ(std::string(panel(1).title).size(), 39u);
  EXPECT_EQ(std::string(panel(1).title).substr(0, 7), " C:\\...");
  panel(1).flags &= ~PF_USER_POSITIONED;
  draw_all();
  // Filters in the title.
  panel(2).filter_kind = FILTER_PROGRAMS;
  panel(2).flags |= PF_REDRAW;
  qx_drawall();
  EXPECT_EQ(std::string(panel(2).title), " C:\\\x04Progs ");
  panel(2).filter_kind = FILTER_CUSTOM;
  std::strcpy(panel(2).filter_mask, "*.TXT");
  panel(2).flags |= PF_REDRAW;
  qx_drawall();
  EXPECT_EQ(std::string(panel(2).title), " C:\\*.TXT ");
}

TEST_F(PanelTest, RootWithLabelShowsTriangleTitleAndDiskLine) {
  start(25, "D=" + root + ":WORK DISK12");
  ASSERT_EQ(dos_set_drive(3), 26);
  panel_set_drive(panel(1), 3);
  draw_all();
  EXPECT_EQ(std::string(panel(1).title), " D:\\ \x10WORK DISK12\x11 ");
  EXPECT_NE(hl_row(1).find("WORK DISK12"), std::string::npos);
  const BootFacts& b = boot_facts[0];
  ASSERT_GT(b.total_bytes, 0u);
  EXPECT_GT(std::strlen(b.system), 0u);
  // The disk line on the bottom frame: a diamond, the system name, the size, the geometry;
  // left out when the host's disk makes it too long for the frame.
  const std::string bottom = hl_text(23, 1, 40);
  char line[96];
  int n = std::snprintf(line, sizeof line, " %s: ", b.system);
  size_t at = bottom.find('\x04');
  if (bottom.find(" /n:") == std::string::npos) {
    EXPECT_EQ(at, std::string::npos) << hl_row(23);
    return;
  }
  ASSERT_NE(at, std::string::npos) << hl_row(23);
  EXPECT_EQ(bottom.substr(at + 1, n), line);
  EXPECT_NE(bottom.find(" /n:63 /t:"), std::string::npos) << hl_row(23);
  EXPECT_NE(bottom.find('\x04', at + 1), std::string::npos);
  EXPECT_EQ(hl_attr(23, static_cast<int>(at) + 1), attr(1, 15));
}

TEST_F(PanelTest, BlackAndWhiteMarksByCharacters) {
  file(".secret");
  file("plain");
  settings.colour_scheme = SCHEME_BLACK_WHITE;
  apply_colour_scheme();
  panel_set_view_mode(panel(1), VIEW_FULL);
  draw_all();
  Panel& p = panel(1);
  const int hidden = find(p, "plain") == 0 ? 1 : 0;
  panel_files(p)[0].flags |= FE_MARKED;
  panel_files(p)[1].flags |= FE_MARKED;
  panel_set_current(p, 1);
  qx_drawfull_file(p);
  // The hidden entry comes first: a full block when marked; the other a half block.
  const int plain_row = 3 + (1 - hidden);
  EXPECT_EQ(hl_char(3 + hidden, 10), 0xDB);
  EXPECT_EQ(hl_char(plain_row, 10), 0xDD);
  EXPECT_EQ(hl_attr(3, 2), attr(0, 15)) << "no colour for marks in this scheme";
  EXPECT_EQ(hl_attr(4, 2), attr(7, 0)) << "the cursor bar uses the current-file colours";
}

TEST_F(PanelTest, ColourSchemeColoursReadOnlyAndMarked) {
  file("ro");
  chmod(host("ro").c_str(), 0444);
  file("rw");
  draw_all();
  Panel& p = panel(1);
  const FileEntry& ro = panel_files(p)[find(p, "ro")];
  FileEntry rw = panel_files(p)[find(p, "rw")];
  EXPECT_EQ(entry_colours(p, ro, false).fg, 12);
  FileEntry marked_ro = ro;
  marked_ro.flags |= FE_MARKED;
  EXPECT_EQ(entry_colours(p, marked_ro, false).bg, 12);
  EXPECT_EQ(entry_colours(p, marked_ro, false).fg, 14);
  EXPECT_EQ(entry_colours(p, rw, true).bg, 3);
  EXPECT_EQ(entry_colours(p, rw, true).fg, 0);
  rw.flags |= FE_MARKED;
  EXPECT_EQ(entry_colours(p, rw, false).fg, 14);
  EXPECT_EQ(entry_colours(p, rw, true).fg, 14);
  EXPECT_EQ(entry_colours(p, ro, true).fg, 12) << "a read-only file keeps its colour under the bar";
}

// The mini status line of an entry whose host name is not its short name shows the host name,
// over the fields after the name as far as it needs; the size follows while it fits.
TEST(MiniStatus, HostNameLine) {
  struct {
    std::string host;
    int width;
    std::string want;
  } cases[] = {
      {"a b.txt", 38, "a b.txt      ssssssss9 dd.mm.yy tttttt"},  // the Part's columns
      {"a quite long host name.txt", 38, "a quite long host name.txt ssssssss9"},
      {"build-run-directory", 38, "build-run-directory ssssssss9 dd.mm.yy"},
      {"twenty-nine characters long.x", 38, "twenty-nine characters long.x"},  // no room for the size
      {std::string(38, 'n'), 38, std::string(38, 'n')},
      {std::string(39, 'n'), 38, std::string(37, 'n') + "→"},
      {"café.txt", 38, "café.txt     ssssssss9 dd.mm.yy tttttt"},  // by cells, not bytes
      {"日本語のファイル名.txt", 32, "日本語のファイル名.txt ssssssss9"},
      {std::string(36, 'n') + "日本", 38, std::string(36, 'n') + "→"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host_status_line(c.host, c.width, "ssssssss9", "dd.mm.yy", "tttttt"), c.want) << c.host;
}

TEST_F(PanelTest, MiniStatusShowsTheHostNameOfTheCurrentEntry) {
  file("a quite long host name.txt", 1234);
  file("readme.txt", 10);
  draw_all();
  Panel& p = panel(1);
  panel_set_current(p, find(p, "readme.txt"));
  qx_drawmini(p);
  EXPECT_EQ(hl_text(22, 2, 23), "readme   txt        10 ") << "an 8.3 name: the line as it was";
  const int i = [&] {
    for (int k = 0; k < panel_file_count(p); ++k)
      if (std::string(panel_files(p)[k].name) != "readme.txt") return k;
    return -1;
  }();
  ASSERT_GE(i, 0);
  panel_set_current(p, i);
  qx_drawmini(p);
  EXPECT_EQ(hl_text(22, 2, 38), "a quite long host name.txt      1234  ");
}

// A full view wider than 40 columns gives the extra width to the name field and shows the host
// names there, case kept, cut with an arrow; at 40 columns the 8.3 field stays.
TEST_F(PanelTest, AWideFullViewShowsHostNames) {
  file("Überlänge – ein sehr langer Dateiname für die Probe.txt", 5);
  file("日本語.txt", 7);
  file("ёлка.txt", 9);
  file("README", 1);
  Panel& p = panel(1);
  panel_set_view_mode(p, VIEW_FULL);
  draw_all();
  const int readme = find(p, "readme");
  ASSERT_GE(readme, 0);
  EXPECT_EQ(hl_text(3 + readme, 2, 12), "readme      ") << "40 columns: 8.3 names";
  EXPECT_FALSE(panel_shows_host_names(p));
  panel_switch(panel(2));
  p.window.right = 70;
  p.flags |= PF_USER_POSITIONED | PF_REDRAW;
  settings.state |= ST_REDRAW_ALL;
  draw_all();
  ASSERT_TRUE(panel_shows_host_names(p));
  auto row_of = [&](std::string_view name) {
    for (int r = 3; r < 22; ++r)
      if (hl_row(r).find(name) != std::string::npos) return hl_row(r);
    return std::string();
  };
  // 30 extra columns: a name field of 42 cells, then the size, date and time as before.
  const std::string jp = row_of("日本語.txt");
  EXPECT_EQ(jp.substr(0, std::string("║日本語.txt").size() + 32), "║日本語.txt" + std::string(32, ' '));
  EXPECT_NE(jp.find("│        7│"), std::string::npos) << jp;
  EXPECT_NE(row_of("ёлка.txt"), "");
  EXPECT_NE(row_of("README"), "");
  const std::string cut = row_of("Überlänge");
  EXPECT_NE(cut.find("Überlänge – ein sehr langer Dateiname für→│"), std::string::npos) << cut;
  EXPECT_EQ(hl_text(3, 2 + 42, 1), "\xB3") << "the first separator moved right";
  // Quick search matches the name shown.
  EXPECT_EQ(panel_shown_name(p, readme), "README");
  EXPECT_EQ(panel_shown_name(p, find(p, "\xF1\xAB\xAA\xA0.txt")), "ёлка.txt");
}

// With the host names option, 40-column panels show host names too, brief and full, and the
// order by name follows them (letters of either case alike); without it the 8.3 order stays.
TEST_F(PanelTest, TheHostNamesOptionShowsAndOrdersHostNames) {
  for (const char* f : {"zebra.txt", "Äpfel und Birnen.txt", "apple.txt", "Ωmega notes.md"}) file(f);
  Panel& p = panel(1);
  auto order = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < panel_file_count(p); ++i) names.push_back(panel_shown_name(p, i));
    return names;
  };
  draw_all();
  EXPECT_FALSE(panel_shows_host_names(p));
  const std::vector<std::string> short_order = order();
  settings.options |= OPT_HOST_NAMES;
  panels_resort();
  draw_all();
  ASSERT_TRUE(panel_shows_host_names(p));
  EXPECT_EQ(order(), (std::vector<std::string>{"apple.txt", "zebra.txt", "Äpfel und Birnen.txt",
                                               "Ωmega notes.md"}))
      << "by code point after case: Ä and Ω come after z";
  // Brief: 12 cells a name, cut with an arrow.
  EXPECT_EQ(hl_row(3 + 2).substr(0, std::string("║Äpfel und B→│").size()), "║Äpfel und B→│");
  panel_set_view_mode(p, VIEW_FULL);
  draw_all();
  EXPECT_EQ(hl_row(3 + 3).substr(0, std::string("║Ωmega notes→│").size()), "║Ωmega notes→│");
  settings.options &= ~OPT_HOST_NAMES;
  panels_resort();
  EXPECT_FALSE(panel_shows_host_names(p));
  std::vector<std::string> back = order();
  EXPECT_EQ(back, short_order);
}
