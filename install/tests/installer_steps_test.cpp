// The installer's rules taken one by one: target directory, version decision, DDE commands and
// the DDE conversation.
#include <gtest/gtest.h>

#include "install_texts.h"
#include "support/install_fixture.h"

namespace {

TEST(TargetDirectory, TrailingBackslashGoesButARootKeepsIt) {
  struct Case {
    const char *typed, *trimmed, *with;
  };
  const Case cases[] = {
      {"c:\\tools\\", "c:\\tools", "c:\\tools\\"}, {"c:\\tools", "c:\\tools", "c:\\tools\\"},
      {"c:\\", "c:\\", "c:\\"},                    {"d:", "d:", "d:\\"},
      {"c:\\a\\\\", "c:\\a\\", "c:\\a\\"},         {"ab\\", "ab", "ab\\"},
      {"a\\", "a\\", "a\\"},                       {"\\", "\\", "\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(target_trimmed(c.typed), c.trimmed) << c.typed;
    EXPECT_EQ(with_backslash(target_trimmed(c.typed)), c.with) << c.typed;
  }
}

TEST(VersionDecision, Table) {
  constexpr uint64_t v1 = 0x0001000000000000, v1_1 = 0x0001000000000001, v2 = 0x0002000000000000;
  struct Case {
    const char* what;
    VersionFacts f;
    Version want;
  };
  const Case cases[] = {
      {"no destination", {.dest_exists = false}, Version::copy},
      {"no destination, no source", {.dest_exists = false, .source_exists = false}, Version::copy},
      {"unversioned newer", {true, true, false, false, 0, 0, dos_1995, dos_1994}, Version::copy_by_date},
      {"unversioned older", {true, true, false, false, 0, 0, dos_1994, dos_1995}, Version::keep},
      {"unversioned same time", {true, true, false, false, 0, 0, dos_1994, dos_1994}, Version::keep},
      {"unversioned, two seconds later", {true, true, false, false, 0, 0, dos_1994 + 1, dos_1994}, Version::copy_by_date},
      {"unversioned source missing", {true, false, false, false, 0, 0, 0, dos_1994}, Version::keep},
      {"unversioned against a versioned one", {true, true, false, true, 0, v2, dos_1995, dos_1994}, Version::copy_by_date},
      {"destination unversioned", {true, true, true, false, v1, 0, dos_1994, dos_1995}, Version::copy},
      {"greater", {true, true, true, true, v2, v1, dos_1994, dos_1995}, Version::copy},
      {"greater in the low half", {true, true, true, true, v1_1, v1, dos_1994, dos_1994}, Version::copy},
      {"equal", {true, true, true, true, v1, v1, dos_1995, dos_1994}, Version::keep},
      {"smaller", {true, true, true, true, v1, v2, dos_1995, dos_1994}, Version::keep},
      {"high half first", {true, true, true, true, v2, v1 | 0xFFFFFFFF, dos_1994, dos_1994}, Version::copy},
      {"unsigned", {true, true, true, true, 0x8000000000000000, 0x7FFFFFFFFFFFFFFF, 0, 0}, Version::copy},
  };
  for (const Case& c : cases) EXPECT_EQ(version_decision(c.f), c.want) << c.what;
}

TEST(DdeCommands, GroupThenOneItemEach) {
  std::vector<std::string> items{"C:\\HD\\hd.exe", "C:\\HD\\readme.txt"};
  std::string commands = dde_group_commands("Harrowdesk", items);
  EXPECT_EQ(commands,
            "[CreateGroup(\"Harrowdesk\")][AddItem(\"C:\\HD\\hd.exe\")][AddItem(\"C:\\HD\\readme.txt\")]");
  // The memory the commands are posted in: group + 18 + the items' lengths + 13 each.
  EXPECT_EQ(commands.size() + 1, 10 + 18 + (12 + 13) + (16 + 13));
  EXPECT_EQ(dde_group_commands("G", {}), "[CreateGroup(\"G\")]");
}

class Dde : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    inst.target = "C:\\HD\\";
    inst.setup_file = "C:\\DIST\\INSTALL.inf";
    setup("[Group]\r\nGroupname=Harrowdesk\r\n1=hd.exe\r\n2=readme.txt\r\n");
  }
};

TEST_F(Dde, FirstServerTalksFurtherOnesAreSentAway) {
  host.servers = {0x51, 0x52, 0x51};
  create_group(inst, "Harrowdesk");
  EXPECT_EQ(inst.dde_server, 0x51u);
  EXPECT_EQ(host.terminated, std::vector<WindowId>{0x52});
  ASSERT_EQ(host.executed.size(), 1u);
  EXPECT_EQ(host.executed[0].first, 0x51u);
  EXPECT_EQ(host.executed[0].second,
            "[CreateGroup(\"Harrowdesk\")][AddItem(\"C:\\HD\\hd.exe\")][AddItem(\"C:\\HD\\readme.txt\")]");
  EXPECT_EQ(inst.dde_pending, DDE_EXECUTE);
  EXPECT_TRUE(host.boxes.empty());

  // Only the server's acknowledgement frees the commands.
  EXPECT_EQ(installer_dde_ack(inst, 0x52), DDE_NONE);
  EXPECT_EQ(host.freed, 0);
  EXPECT_EQ(installer_dde_ack(inst, 0x51), DDE_EXECUTE);
  EXPECT_EQ(host.freed, 1);
  EXPECT_EQ(host.focused, 1);
  EXPECT_EQ(inst.dde_pending, DDE_NONE);
  EXPECT_EQ(installer_dde_ack(inst, 0x51), DDE_NONE) << "nothing awaited";
  EXPECT_EQ(host.freed, 1);

  // The server ends the conversation: answered once, then forgotten.
  installer_dde_terminate(inst, 0x52);
  EXPECT_EQ(inst.dde_server, 0x51u);
  installer_dde_terminate(inst, 0x51);
  EXPECT_EQ(inst.dde_server, 0u);
  EXPECT_EQ(host.terminated, (std::vector<WindowId>{0x52, 0x51}));
  installer_end(inst);
  EXPECT_EQ(host.terminated.size(), 2u);
}

TEST_F(Dde, EndingTerminatesAServerThatStillExists) {
  host.servers = {0x51};
  create_group(inst, "Harrowdesk");
  installer_end(inst);
  EXPECT_EQ(host.terminated, std::vector<WindowId>{0x51});
  inst.dde_server = 0x99;  // gone meanwhile
  installer_end(inst);
  EXPECT_EQ(host.terminated, std::vector<WindowId>{0x51});
  EXPECT_EQ(inst.dde_server, 0u);
}

TEST_F(Dde, NoProgramManager) {
  create_group(inst, "Harrowdesk");
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "Programm-Manager does not answer!");
  EXPECT_EQ(host.boxes[1].text, "Could not create program manager group!");
  for (const ShownBox& b : host.boxes) {
    EXPECT_EQ(b.title, "Error");
    EXPECT_EQ(b.style, MB_WARN);
  }
  EXPECT_TRUE(host.executed.empty());
}

TEST_F(Dde, ExecuteThatCannotBePosted) {
  host.servers = {0x51};
  host.execute_posts = false;
  create_group(inst, "Harrowdesk");
  EXPECT_EQ(host.texts(), std::vector<std::string>{"Could not create program manager group!"});
  EXPECT_EQ(inst.dde_pending, DDE_NONE);
}

TEST_F(Dde, ItemsStopAtTwenty) {
  std::string inf = "[Group]\r\nGroupname=Tools\r\n";
  for (int i = 1; i <= 25; ++i) inf += std::to_string(i) + "=p" + std::to_string(i) + ".exe\r\n";
  setup(inf);
  host.servers = {0x51};
  create_group(inst, "Tools");
  ASSERT_EQ(host.executed.size(), 1u);
  const std::string& commands = host.executed[0].second;
  size_t items = 0;
  for (size_t at = commands.find("[AddItem("); at != std::string::npos; at = commands.find("[AddItem(", at + 1)) ++items;
  EXPECT_EQ(items, 20u);
  EXPECT_NE(commands.find("[AddItem(\"C:\\HD\\p20.exe\")]"), std::string::npos);
  EXPECT_EQ(commands.find("p21.exe"), std::string::npos);
}

}  // namespace
