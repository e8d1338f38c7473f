// The setup information file read as GetPrivateProfileString reads it.
#include <gtest/gtest.h>

#include <cstring>

#include "setup_file.h"
#include "support/profile_cases.h"
#include "support/testfs.h"

namespace {

class SetupFile : public ::testing::Test {
 protected:
  void SetUp() override { write_file(path, profile_inf); }
  TempDir dir;
  std::string path = dir / "INSTALL.INF";
};

TEST_F(SetupFile, GetPrivateProfileStringSemantics) {
  for (const ProfileCase& c : profile_cases) {
    char buf[128];
    std::memset(buf, 'x', sizeof buf);
    int n = profile_string(c.section, c.key, c.def, buf, c.size, path.c_str());
    EXPECT_STREQ(buf, c.value) << c.section << "/" << c.key;
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.value))) << c.section << "/" << c.key;
  }
  char buf[16];
  EXPECT_EQ(profile_string("Installation", "Program", "gone", buf, sizeof buf, (dir / "none.inf").c_str()), 4);
  EXPECT_STREQ(buf, "gone");
}

TEST_F(SetupFile, KeysOfTheInstaller) {
  EXPECT_EQ(setup_value(path, setup_program), "Harrowdesk 2.0");
  EXPECT_EQ(setup_value(path, setup_dir), "");
  EXPECT_EQ(setup_value(path, setup_group_name), "none");
  std::string other = dir / "other.inf";
  write_file(other, "[Installation]\nProgram=" + std::string(100, 'p') + "\n[Group]\nGroupname=" +
                        std::string(100, 'g') + "\n");
  EXPECT_EQ(setup_value(other, setup_program), std::string(79, 'p'));
  EXPECT_EQ(setup_value(other, setup_dir), "c:\\");
  EXPECT_EQ(setup_value(other, setup_group_name), std::string(63, 'g'));
}

TEST_F(SetupFile, NumberedListsStopAtTheFirstMissingOrEmptyKey) {
  EXPECT_EQ(setup_list(path, setup_install), (std::vector<std::string>{"HD.EXE", "hdsys.dll,s"}));
  EXPECT_EQ(setup_list(path, setup_not_running), (std::vector<std::string>{"HDMAIN,Harrowdesk", "HDHELP"}));
  EXPECT_TRUE(setup_list(path, setup_group_items).empty());
  std::string group = "[Group]\nGroupname=Tools\n";
  for (int i = 1; i <= 25; ++i) group += std::to_string(i) + "=prog" + std::to_string(i) + ".exe " + std::string(130, 'a') + "\n";
  write_file(dir / "group.inf", group);
  std::vector<std::string> items = setup_list(dir / "group.inf", setup_group_items);
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items[19].substr(0, 11), "prog20.exe ");
  EXPECT_EQ(items[0].size(), 127u);
}

TEST(SetupSplit, AtTheFirstComma) {
  struct Case {
    const char *value, *first, *second;
    bool has_second;
  };
  const Case cases[] = {
      {"HD.EXE", "HD.EXE", "", false},  {"hdsys.dll,s", "hdsys.dll", "s", true},
      {"a,b,c", "a", "b", true},        {"a,", "a", "", true},
      {",b", "", "b", true},            {"", "", "", false},
  };
  for (const Case& c : cases) {
    CommaSplit s = split_at_comma(c.value);
    EXPECT_EQ(s.first, c.first) << c.value;
    EXPECT_EQ(s.second, c.second) << c.value;
    EXPECT_EQ(s.has_second, c.has_second) << c.value;
  }
}

TEST(SetupFileName, BesideTheProgram) {
  EXPECT_EQ(setup_file_name("C:\\DIST\\INSTALL.EXE"), "C:\\DIST\\INSTALL.inf");
  EXPECT_EQ(setup_file_name("A:\\SETUP.V2\\INSTALL"), "A:\\SETUP.V2\\INSTALL.inf");
  EXPECT_EQ(setup_file_name("install.tar.exe"), "install.tar.inf");
  TempDir dir;
  EXPECT_FALSE(setup_file_readable(dir / "INSTALL.INF"));
  write_file(dir / "INSTALL.INF", "");
  EXPECT_TRUE(setup_file_readable(dir / "INSTALL.INF"));
}

}  // namespace
