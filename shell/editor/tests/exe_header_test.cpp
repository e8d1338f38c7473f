// The executable-header viewer on the headless machine with real host files: every field of a
// crafted header in its place, and the files that show nothing.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "exe_header.h"
#include "messages.h"
#include "panel_fixture.h"

namespace {

class ExeHeader : public PanelTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(script.empty()) << "every step ran";
    EXPECT_EQ(box_current(), box_base()) << "every box closed";
    PanelTest::TearDown();
  }
  void write(const std::string& rel, const std::string& bytes) {
    int fd = open(host(rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }
  // The panel's entry of that name, read afresh.
  const FileEntry* entry(const char* name) {
    draw_all();
    const int i = find(panel(1), name);
    return i < 0 ? nullptr : &panel_files(panel(1))[i];
  }
  static std::string words(std::initializer_list<unsigned> w) {
    std::string s;
    for (unsigned v : w) {
      s += static_cast<char>(v & 0xFF);
      s += static_cast<char>(v >> 8);
    }
    return s;
  }
};

TEST_F(ExeHeader, EveryFieldInItsRow) {
  // signature, last page, pages, relocations, header, min, max, SS, SP, checksum, IP, CS,
  // relocation table, overlay; then more of the program.
  write("PROG.exe", words({0x5A4D, 0x01A0, 0xFFFF, 5, 0x20, 0x11, 0xFFFF, 0x1234, 0x100, 0xBEEF,
                           0x10, 2, 0x1E, 0}) +
                        std::string(1000, '\x90'));
  const FileEntry* e = entry("prog.exe");
  ASSERT_NE(e, nullptr);
  char size[10], date[9], time[7];
  size_field(*e, false, size);
  date_field(e->date, panel_country, date);
  time_field(e->time, panel_country, time);
  then([&] {
    // Rows 4-21, columns 13-67 on a 25-row screen; labels from column 15, values right-aligned
    // in columns 45-64.
    EXPECT_EQ(hl_char(4, 13), 0xC9);
    EXPECT_EQ(hl_char(21, 67), 0xBC);
    EXPECT_NE(hl_row(4).find(" Exe file info "), std::string::npos);
    auto trimmed = [](std::string s) { return s.substr(s.find_first_not_of(' ')); };
    const std::vector<std::string> values = {
        "prog.exe", trimmed(size), date, trimmed(time), "01A0", "FFFF", "0020", "0011",
        "FFFF",     "1234",        "0100", "0002",      "0010", "BEEF", "001E", "0000"};
    for (int r = 1; r <= 16; ++r) {
      SCOPED_TRACE(r);
      const std::string label = message_text(MSG_EXE_FILE_INFO + r);
      EXPECT_EQ(hl_text(4 + r, 15, static_cast<int>(label.size())), label);
      const std::string& v = values[r - 1];
      EXPECT_EQ(hl_text(4 + r, 45, 20), std::string(20 - v.size(), ' ') + v);
    }
    EXPECT_EQ(hl_text(5, 45, 20), "            prog.exe");
    hl_key(K_ESC);
  });
  EXPECT_TRUE(show_exe_header(e));
}

TEST_F(ExeHeader, WhichFilesShowAndWhichDoNot) {
  const std::string header = words({0x5A4D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  struct Case {
    const char* host;
    const char* entry;
    std::string bytes;
    const char* shown;  // the start offset's value, or null for no box
  } cases[] = {
      {"A.EXE", "a.exe", header, "000A"},
      {"B.Exe", "b.exe", header + "rest", "000A"},
      {"EXACT.EXE", "exact.exe", header.substr(0, 28), "000A"},
      // Not a program's header: its bytes all the same ("og" at offset 20 is 0x676F).
      {"X.EXE", "x.exe", "Plain text, not a program at all.\r\n", "676F"},
      {"SHORT.EXE", "short.exe", header.substr(0, 10), nullptr},
      {"ONEOFF.EXE", "oneoff.exe", header.substr(0, 27), nullptr},
      {"EMPTY.EXE", "empty.exe", "", nullptr},
      {"PROG.COM", "prog.com", header, nullptr},
      {"PROG.EX", "prog.ex", header, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    write(c.host, c.bytes);
    const FileEntry* e = entry(c.entry);
    ASSERT_NE(e, nullptr);
    if (c.shown) {
      const std::string want = c.shown;
      then([want] {
        EXPECT_EQ(hl_text(17, 61, 4), want) << "the start offset";
        hl_key(K_ENTER);
      });
    }
    EXPECT_EQ(show_exe_header(e), c.shown != nullptr);
    EXPECT_TRUE(script.empty());
    unlink(host(c.host).c_str());
  }
  EXPECT_FALSE(show_exe_header(nullptr));
  // An entry whose file went meanwhile.
  write("GONE.EXE", header);
  const FileEntry* e = entry("gone.exe");
  ASSERT_NE(e, nullptr);
  unlink(host("GONE.EXE").c_str());
  EXPECT_FALSE(show_exe_header(e));
}

}  // namespace
