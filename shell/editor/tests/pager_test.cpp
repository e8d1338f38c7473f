// The viewer on files too large to load: a sparse file of 16 GiB and a text of megabytes,
// shown, paged, searched and left through the front end.
#include "editor_fixture.h"
#include "file_pager.h"

#include <sys/stat.h>

namespace {

class PagerTest : public EditorTest {
 protected:
  void view(const std::string& name) {
    const std::string path = dos(name);
    run_text_editor(path.c_str(), TE_READ_ONLY, nullptr);
    drop_steps();
  }
};

TEST_F(PagerTest, ASparseFileOf16GiBShowsItsStartAndItsEnd) {
  const fs::path file = root / "sparse.bin";
  std::ofstream(file, std::ios::binary) << "head of the file\n";
  fs::resize_file(file, (16ull << 30) - 64);
  std::ofstream(file, std::ios::binary | std::ios::app) << std::string(60, '.') << "TAIL";
  // Its first 64 KB hold a line far longer than a line may be: binary, 64 bytes a row.
  then([] {
    EXPECT_NE(screen().find("Binary file accepted"), std::string::npos) << screen();
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 16), "head of the file");
    EXPECT_EQ(hl_text(25, 60, 8), "ReadOnly");
    hl_key(K_END, SH_CTRL);
  });
  then([] {
    // The file's last 64 bytes above the final empty row, above them the hole's zeros.
    EXPECT_EQ(hl_text(22, 2, 64), std::string(60, '.') + "TAIL");
    EXPECT_EQ(hl_text(21, 2, 3), "\xfa\xfa\xfa");
    hl_key(K_PGUP);
  });
  then([] {
    EXPECT_EQ(hl_text(23, 2, 3), "\xfa\xfa\xfa");
    hl_key(K_HOME, SH_CTRL);
  });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 16), "head of the file");
    EXPECT_EQ(hl_text(1, 70, 5), "00001");
    hl_key(K_F7);
  });
  then([] {
    // Found past 16 GiB of hole, which the search passes over.
    hl_type("tail");
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_NE(screen().find(std::string(60, '.') + "TAIL"), std::string::npos) << screen();
    hl_key(K_ESC);
  });
  view("sparse.bin");
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(PagerTest, ALargeTextPagesAndFindsItsLastLine) {
  std::string text;
  int lines = 0;
  while (text.size() < static_cast<size_t>(kPagerFrom) * 3) {
    text += "line " + std::to_string(++lines) + "\tof the text\r\n";
  }
  text += "the very last line";
  write("big.txt", text);
  then([] {
    EXPECT_EQ(hl_text(3, 2, 6), "line 1");
    EXPECT_EQ(hl_text(3, 10, 11), "of the text");  // the tab to column 9
    hl_key(K_PGDN);
  });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 7), "line 22");
    EXPECT_EQ(hl_text(1, 70, 5), "00022");
    hl_key(K_F7);
  });
  then([] {
    EXPECT_NE(screen().find("< Search >"), std::string::npos) << screen();
    hl_type("VERY last");
    hl_key(K_ENTER);
  });
  then([] {
    // Found in the last row, and the numbers are not known after the jump.
    const std::string s = screen();
    EXPECT_NE(s.find("the very last line"), std::string::npos) << s;
    EXPECT_EQ(hl_text(1, 70, 5), "     ");
    hl_key(K_F7, SH_SHIFT);
  });
  then([] {
    // Found again from the top, round the end: the same line.
    EXPECT_NE(screen().find("the very last line"), std::string::npos) << screen();
    hl_type("x");
    hl_key(K_F10);
  });
  view("big.txt");
  EXPECT_EQ(steps_left(), 0);
  EXPECT_EQ(read("big.txt"), text);
}

TEST_F(PagerTest, SaveAsOpenAndClearAsInTheEditorsView) {
  std::string text;
  for (int i = 1; text.size() < static_cast<size_t>(kPagerFrom); ++i) text += "row " + std::to_string(i) + "\n";
  write("big.txt", text);
  write("other.txt", "was here\r\n");
  write("small.txt", "a small file\r\n");
  then_keys({K_PGDN});
  then_keys({K_F2}, SH_SHIFT);
  then([] {
    hl_type("other.txt");
    hl_key(K_ENTER);
  });
  expect_on_screen("File already exist. Overwrite ?", [] { hl_key(K_ENTER); });
  then([] {
    // The view goes on where it was, under the new name.
    EXPECT_EQ(hl_text(1, 9, 12), "C:\\other.txt");
    EXPECT_EQ(hl_text(3, 2, 6), "row 22");
    hl_key(K_F5);
  });
  then([] {
    hl_type("small.txt");
    hl_key(K_ENTER);
  });
  then([] {
    // A small file: the editor's own read-only view, with its line count.
    EXPECT_EQ(hl_text(3, 2, 12), "a small file");
    EXPECT_EQ(hl_text(1, 62, 5), "00002");
    hl_key(K_F5);
  });
  then([] {
    hl_type("big.txt");
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 5), "row 1");
    hl_key(K_F4);
  });
  then([] {
    EXPECT_EQ(hl_text(1, 9, 6), "<None>");
    EXPECT_EQ(hl_text(3, 2, 5), "     ");
    hl_key(K_F10);
  });
  dos_chdir("C:\\");
  view("big.txt");
  EXPECT_EQ(steps_left(), 0);
  EXPECT_EQ(read("other.txt"), text);
  EXPECT_EQ(read("big.txt"), text);
}

TEST_F(PagerTest, ASparseFileSavedUnderANewNameKeepsItsHoles) {
  const fs::path file = root / "sparse.bin";
  std::ofstream(file, std::ios::binary) << "head\n";
  fs::resize_file(file, 8u << 20);
  std::ofstream(file, std::ios::binary | std::ios::app) << "tail";
  then([] { hl_key(K_ENTER); });  // the binary file's box
  then_keys({K_F2}, SH_SHIFT);
  then([] {
    hl_type("copy.bin");
    hl_key(K_ENTER);
  });
  then([] {
    EXPECT_EQ(hl_text(1, 9, 11), "C:\\copy.bin");
    hl_key(K_F10);
  });
  dos_chdir("C:\\");
  view("sparse.bin");
  EXPECT_EQ(steps_left(), 0);
  EXPECT_EQ(read("copy.bin"), read("sparse.bin"));
  struct stat st{};
  ASSERT_EQ(stat((root / "copy.bin").c_str(), &st), 0);
  EXPECT_LT(st.st_blocks * 512, 3 << 20);
  // Nothing but the two files: no copy left half-made beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
}

TEST_F(PagerTest, AUtf8TextShowsItsCharacters) {
  std::string text;
  while (text.size() < static_cast<size_t>(kPagerFrom) + 100) text += "строка 日本 text\n";
  text += "последняя\n";
  write("utf8.txt", text);
  then([] {
    const std::string first = "│строка 日本 text ";
    EXPECT_EQ(hl_row(3).substr(0, first.size()), first);
    hl_key(K_END, SH_CTRL);
  });
  then([] {
    EXPECT_EQ(hl_row(22).substr(0, std::string("│последняя").size()), "│последняя");
    hl_key(K_HOME, SH_CTRL);
  });
  then_keys({K_F7});
  then([] {
    // The box holds code page 866: found as UTF-8, the other case too.
    for (char32_t c : std::u32string(U"ПОСЛЕДНЯЯ")) hl_type_char(c);
    hl_key(K_ENTER);
  });
  then([] {
    // Near the middle of the window, the rows above it shown.
    EXPECT_EQ(hl_row(13).substr(0, std::string("│последняя").size()), "│последняя");
    hl_key(K_F10);
  });
  view("utf8.txt");
  EXPECT_EQ(steps_left(), 0);
}

}  // namespace

TEST_F(PagerTest, ALineNumberPastFiveDigitsWidensTheStatusInsteadOfOverwritingIt) {
  std::string text;
  char line[16];
  for (int i = 1; i <= 140000; ++i) {
    std::snprintf(line, sizeof line, "%07d\n", i);
    text += line;
  }
  ASSERT_GT(text.size(), static_cast<size_t>(kPagerFrom));
  write("numbers.txt", text);
  for (int i = 0; i < 5000; ++i) then([] { hl_key(K_PGDN); });
  then([] {
    // The separators move left with the wider fields; the number is the cursor's line.
    const std::string title = hl_text(1, 57, 19);
    EXPECT_EQ(title.substr(0, 3), " \xba ") << title;
    EXPECT_EQ(title.substr(9, 3), " \xb3 ") << title;
    const std::string number = title.substr(12, 6);
    EXPECT_EQ(title.substr(18, 1), ":") << title;
    EXPECT_NE(screen().find("0" + number), std::string::npos) << screen();
    EXPECT_GT(std::stoi(number), 99999);
    hl_key(K_ESC);
  });
  view("numbers.txt");
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(PagerTest, AResizedViewKeepsItsPlaceInTheFrameAndBarsOfAFreshStart) {
  std::string text;
  for (int i = 1; text.size() < static_cast<size_t>(kPagerFrom) + 100; ++i)
    text += "row " + std::to_string(i) + std::string(static_cast<size_t>(i % 150), '-') + "\n";
  write("wide.txt", text);
  // Everything but the text rows: the title row, both frame rows, the key bar.
  auto frame = [] {
    const int rows = screen_info.rows, cols = screen_info.columns;
    std::string s;
    for (int r : {1, 2, rows - 1, rows}) s += hl_text(r, 1, cols).substr(0, r == 1 ? 40 : cols) + "\n";
    for (int r = 3; r < rows - 1; ++r) s += hl_text(r, 1, 1) + hl_text(r, cols, 1);
    return s;
  };
  std::string top_before, top_after, got, want;
  pc_use_whole_display(true);
  // At 80x25, two pages down, then the terminal grows: the same line stays on top.
  for (uint16_t k : {K_PGDN, K_PGDN}) then([k] { hl_key(k); });
  then([&] {
    top_before = hl_text(3, 2, 8);
    hl_resize(40, 120);
  });
  then([&] {
    got = frame();
    top_after = hl_text(3, 2, 8);
    hl_key(K_ESC);
  });
  view("wide.txt");
  ASSERT_EQ(screen_info.rows, 40);
  // A view started at that size.
  hl_resize(25, 80);
  scr_follow_size();
  hl_resize(40, 120);
  scr_follow_size();
  then([&] {
    want = frame();
    hl_key(K_ESC);
  });
  view("wide.txt");
  hl_resize(25, 80);
  scr_follow_size();
  EXPECT_EQ(top_before.substr(0, 4), "row ");
  EXPECT_EQ(top_after, top_before);
  EXPECT_EQ(got, want);
}
