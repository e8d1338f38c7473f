// The installer's run through the fake windowing services, on a scratch drive C.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "install_texts.h"
#include "support/install_fixture.h"
#include "support/zip_writer.h"

namespace {

using Texts = std::vector<std::string>;

const std::string copy_by_hand(text::copy_by_hand);

TEST_F(InstallTest, StartOffersTheDirectoryOfTheSetupFile) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n");
  put("DIST/README.TXT", "read me");
  host.line_given = false;
  EXPECT_EQ(run(""), INST_END);
  EXPECT_EQ(inst.caption, "Installation Harrowdesk 2.0");
  EXPECT_EQ(host.main_caption, "Installation Harrowdesk 2.0");
  EXPECT_EQ(host.line_title, "Installation Harrowdesk 2.0");
  EXPECT_EQ(host.line_prompt, "Please enter target directory for installation");
  EXPECT_EQ(host.line_offered, "c:\\hd");
  EXPECT_EQ(host.line_max, 78);
  EXPECT_EQ(inst.source_dir, "C:\\DIST\\");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(has("hd"));

  setup("[Installation]\r\nProgram=X\r\n");
  installer_begin(inst, "C:\\DIST\\INSTALL.EXE");
  EXPECT_EQ(host.line_offered, "c:\\");
}

TEST_F(InstallTest, MissingSetupFileEndsAtOnce) {
  EXPECT_EQ(run("C:\\HD"), INST_END);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "The setup information file was not found!\rInstallation aborted!");
  EXPECT_EQ(host.boxes[0].title, "Installation ");
  EXPECT_EQ(host.boxes[0].style, MB_WARN);
  EXPECT_EQ(host.main_caption, "");
}

TEST_F(InstallTest, TrailingBackslashOrNotTheSameTarget) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n2=HD.EXE,\r\n3=DOC.TXT,x\r\n");
  put("DIST/README.TXT", "read me");
  put("DIST/HD.EXE", "program");
  put("DIST/DOC.TXT", "doc");
  for (const char* typed : {"C:\\HD\\", "C:\\HD2"}) {
    host.boxes.clear();
    EXPECT_EQ(run(typed), INST_OK) << typed;
    std::string dir = typed[5] == '2' ? "HD2" : "HD";
    EXPECT_EQ(inst.target, "C:\\" + dir + "\\");
    EXPECT_EQ(got(dir + "/README.TXT"), "read me");
    EXPECT_EQ(got(dir + "/HD.EXE"), "program");
    EXPECT_EQ(got(dir + "/DOC.TXT"), "doc");
    EXPECT_EQ(host.texts(), Texts{"Installation successful!"}) << "a new directory: no question";
  }
  // The root keeps its backslash.
  host.boxes.clear();
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("C:\\"), INST_OK);
  EXPECT_EQ(inst.target, "C:\\");
  EXPECT_EQ(got("README.TXT"), "read me");
}

TEST_F(InstallTest, ExistingDirectoryIsAskedAboutExceptTheInstallersOwn) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n");
  put("DIST/README.TXT", "read me");
  std::filesystem::create_directory(at("HD"));
  host.answers[std::string(text::dir_exists)] = ANSWER_NO;
  EXPECT_EQ(run("C:\\HD"), INST_END);
  EXPECT_EQ(host.texts(), Texts{std::string(text::dir_exists)});
  EXPECT_EQ(host.boxes[0].style, MB_ASK_YES);
  EXPECT_EQ(host.boxes[0].title, "Installation Harrowdesk 2.0");
  EXPECT_FALSE(has("HD/README.TXT"));
  EXPECT_EQ(host.progress_title, "");

  host.boxes.clear();
  EXPECT_EQ(run("c:\\dist\\"), INST_OK) << "onto itself: nothing copied, no failure";
  EXPECT_EQ(host.texts(), Texts{"Installation successful!"});
  EXPECT_EQ(got("DIST/README.TXT"), "read me");
}

TEST_F(InstallTest, RelativeTargetIsTakenFromWhereItWasTyped) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n");
  put("DIST/README.TXT", "read me");
  std::filesystem::create_directories(at("WORK/hd"));
  host.current = "C:\\WORK";
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("hd"), INST_OK);
  EXPECT_EQ(inst.target, "C:\\WORK\\hd\\");
  EXPECT_EQ(got("WORK/hd/README.TXT"), "read me");
}

TEST_F(InstallTest, NumberedKeysStopAtTheFirstGap) {
  setup(std::string(base_inf) + "[install]\r\n1=A.TXT\r\n2=B.TXT\r\n4=D.TXT\r\n");
  for (const char* f : {"A.TXT", "B.TXT", "D.TXT"}) put(std::string("DIST/") + f, f);
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(list_tree(at("HD")), "A.TXT B.TXT");
}

TEST_F(InstallTest, CopyShowsThePathAndTheBarAndKeepsAttributesAndTime) {
  setup(std::string(base_inf) + "[install]\r\n1=big.dat\r\n2=small.txt\r\n");
  put("DIST/big.dat", std::string(80000, 'b'));
  put("DIST/small.txt", "s");
  stamp("DIST/big.dat", dos_1994);
  host.attributes["C:\\DIST\\BIG.DAT"] = 0x21;
  EXPECT_EQ(run("C:\\hd"), INST_OK);
  EXPECT_EQ(host.progress_title, "Installation Harrowdesk 2.0");
  EXPECT_EQ(host.progress_texts[PROGRESS_TITLE_TEXT], "Installing file:");
  EXPECT_EQ(host.file_texts, (Texts{"\rC:\\HD\\BIG.DAT", "\rC:\\HD\\SMALL.TXT"}));
  // Blocks of 32,000: before each the middle of it, after it what is done; a small file 100 only.
  EXPECT_EQ(host.bar, (std::vector<int>{0, 20, 40, 60, 80, 90, 100, 0, 100}));
  EXPECT_EQ(got("hd/big.dat"), std::string(80000, 'b'));
  FileStamp s;
  ASSERT_TRUE(host.file_stamp("C:\\hd\\big.dat", s));
  EXPECT_EQ(s.date_time, dos_1994);
  EXPECT_EQ(s.attributes, 0x21u);
  EXPECT_FALSE(host.progress_is_open);
}

TEST_F(InstallTest, WindowsAndSystemFilesFollowTheVersionRule) {
  setup(std::string(base_inf) +
        "[install]\r\n1=same.dll,w\r\n2=newer.dll,W\r\n3=old.ini,w\r\n4=fresh.ini,W\r\n5=hd.drv,s\r\n6=hd.txt\r\n");
  for (const char* f : {"same.dll", "newer.dll", "old.ini", "fresh.ini", "hd.drv", "hd.txt"})
    put(std::string("DIST/") + f, "new");
  for (const char* f : {"same.dll", "newer.dll", "old.ini"}) put(std::string("WINDOWS/") + f, "installed");
  host.versions["C:\\DIST\\SAME.DLL"] = host.versions["C:\\WINDOWS\\SAME.DLL"] = 0x0002000000000000;
  host.versions["C:\\DIST\\NEWER.DLL"] = 0x0002000000000001;
  host.versions["C:\\WINDOWS\\NEWER.DLL"] = 0x0002000000000000;
  stamp("DIST/old.ini", dos_1994);
  stamp("WINDOWS/old.ini", dos_1995);
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(got("WINDOWS/same.dll"), "installed");
  EXPECT_EQ(got("WINDOWS/newer.dll"), "new");
  EXPECT_EQ(got("WINDOWS/old.ini"), "installed");
  EXPECT_EQ(got("WINDOWS/fresh.ini"), "new");
  EXPECT_EQ(got("WINDOWS/SYSTEM/hd.drv"), "new");
  EXPECT_EQ(got("HD/hd.txt"), "new");
  EXPECT_FALSE(has("HD/same.dll"));
  EXPECT_EQ(host.texts(), Texts{"Installation successful!"}) << "a new System file is no restart";
}

TEST_F(InstallTest, SystemFileReplacedByDateOffersTheRestart) {
  setup(std::string(base_inf) + "[install]\r\n1=hd.drv,S\r\n");
  put("DIST/hd.drv", "new");
  put("WINDOWS/SYSTEM/hd.drv", "old");
  stamp("DIST/hd.drv", dos_1995);
  stamp("WINDOWS/SYSTEM/hd.drv", dos_1994);
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(got("WINDOWS/SYSTEM/hd.drv"), "new");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, text::ask_restart);
  EXPECT_EQ(host.boxes[0].title, "install");
  EXPECT_EQ(host.boxes[0].style, MB_ASK_YES);
  EXPECT_EQ(host.restarts, 1);
}

TEST_F(InstallTest, RestartDeclinedAndSystemFileByVersion) {
  setup(std::string(base_inf) + "[install]\r\n1=a.drv,S\r\n2=b.drv,S\r\n");
  put("DIST/a.drv", "new");
  put("DIST/b.drv", "new");
  put("WINDOWS/SYSTEM/a.drv", "old");
  put("WINDOWS/SYSTEM/b.drv", "old");
  host.versions["C:\\DIST\\A.DRV"] = 2;
  host.versions["C:\\WINDOWS\\SYSTEM\\A.DRV"] = 1;
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(got("WINDOWS/SYSTEM/a.drv"), "new");
  EXPECT_EQ(host.texts(), Texts{"Installation successful!"});

  host.boxes.clear();
  stamp("DIST/b.drv", dos_1995);
  stamp("WINDOWS/SYSTEM/b.drv", dos_1994);
  host.answers[std::string(text::ask_restart)] = ANSWER_NO;
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::dir_exists), std::string(text::ask_restart)}));
  EXPECT_EQ(host.restarts, 0);
}

// A file that cannot be put into the Windows or System directory is reported and the list goes
// on: its destination is a directory here, or its source is missing.
TEST_F(InstallTest, WindowsAndSystemCopyFailuresWarnAndGoOn) {
  setup(std::string(base_inf) + "[install]\r\n1=hd.ini,W\r\n2=hd.drv,S\r\n3=gone.ini,w\r\n4=README.TXT\r\n");
  put("DIST/hd.ini", "ini");
  put("DIST/hd.drv", "drv");
  put("DIST/README.TXT", "read me");
  std::filesystem::create_directory(at("WINDOWS/hd.ini"));
  std::filesystem::create_directory(at("WINDOWS/SYSTEM/hd.drv"));
  stamp("WINDOWS/hd.ini", dos_1994);  // older, so the date calls for the copy
  stamp("WINDOWS/SYSTEM/hd.drv", dos_1994);
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.texts(),
            (Texts{"Could not install the file C:\\WINDOWS\\hd.ini to your Windows directory!" + copy_by_hand,
                   "Could not install the file C:\\WINDOWS\\SYSTEM\\hd.drv to your Windows System directory!" + copy_by_hand,
                   "Could not install the file C:\\WINDOWS\\gone.ini to your Windows directory!" + copy_by_hand,
                   "Installation successful!"}));
  EXPECT_EQ(host.boxes[0].style, MB_WARN);
  EXPECT_EQ(host.boxes[0].title, "Installation Harrowdesk 2.0");
  EXPECT_EQ(got("HD/README.TXT"), "read me");
}

TEST_F(InstallTest, CancelDeletesThePartialFileAndEndsTheList) {
  setup(std::string(base_inf) + "[install]\r\n1=first.txt\r\n2=big.dat\r\n3=last.txt\r\n[Group]\r\nGroupname=HD\r\n");
  put("DIST/first.txt", "1");
  put("DIST/big.dat", std::string(100000, 'b'));
  put("DIST/last.txt", "3");
  host.on_pump = [&] {  // once the second file is partly written
    std::error_code ec;
    if (std::filesystem::file_size(at("HD/big.dat"), ec) >= 32000 && !ec) installer_cancel(inst);
  };
  EXPECT_EQ(run("C:\\HD"), INST_CANCELLED);
  EXPECT_EQ(host.texts(), (Texts{"Installation aborted!", "Installation NOT successful!"}));
  EXPECT_EQ(list_tree(at("HD")), "first.txt");
  EXPECT_TRUE(host.servers.empty());
  EXPECT_FALSE(host.progress_is_open);
}

TEST_F(InstallTest, ReadAndWriteErrorsEndTheList) {
  setup(std::string(base_inf) + "[install]\r\n1=a.txt\r\n2=gone.txt\r\n3=b.txt\r\n");
  put("DIST/a.txt", "a");
  put("DIST/b.txt", "b");
  EXPECT_EQ(run("C:\\HD"), INST_READ);
  EXPECT_EQ(host.texts(), (Texts{"Error reading C:\\DIST\\gone.txt!\rDisk may be defective!", "Installation NOT successful!"}));
  EXPECT_EQ(list_tree(at("HD")), "a.txt");

  put("DIST/gone.txt", "here now");
  std::filesystem::create_directory(at("HD2"));
  std::filesystem::create_directory(at("HD2/gone.txt"));
  host.boxes.clear();
  EXPECT_EQ(run("C:\\HD2"), INST_WRITE);
  EXPECT_EQ(host.texts(),
            (Texts{std::string(text::dir_exists), "Error writing C:\\HD2\\gone.txt!", "Installation NOT successful!"}));
}

// A file size limit stands in for a full disk: the write of a block falls short.
TEST_F(InstallTest, FullDiskDeletesThePartialFile) {
  setup(std::string(base_inf) + "[install]\r\n1=big.dat\r\n");
  put("DIST/big.dat", std::string(100000, 'b'));
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int r = run("C:\\HD");
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(r, INST_DISK_FULL);
  EXPECT_EQ(host.texts(), (Texts{"Disk full!", "Installation NOT successful!"}));
  EXPECT_FALSE(has("HD/big.dat"));
}

TEST_F(InstallTest, GroupIsAskedForUnlessNone) {
  const std::string files = "[install]\r\n1=README.TXT\r\n";
  put("DIST/README.TXT", "read me");
  host.servers = {0x51};
  for (const char* group : {"", "[Group]\r\nGroupname=none\r\n1=README.TXT\r\n"}) {
    setup(std::string(base_inf) + files + group);
    host.boxes.clear();
    host.answers[std::string(text::dir_exists)] = ANSWER_YES;
    EXPECT_EQ(run("C:\\HD"), INST_OK);
    EXPECT_EQ(host.boxes.back().text, "Installation successful!");
    for (const ShownBox& b : host.boxes) EXPECT_NE(b.text, text::ask_group) << group;
    EXPECT_TRUE(host.executed.empty());
  }

  setup(std::string(base_inf) + files + "[Group]\r\nGroupname=Harrowdesk\r\n1=README.TXT\r\n");
  host.boxes.clear();
  host.answers[std::string(text::ask_group)] = ANSWER_NO;
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::dir_exists), std::string(text::ask_group), "Installation successful!"}));
  EXPECT_TRUE(host.executed.empty());

  host.answers.erase(std::string(text::ask_group));
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.progress_texts[PROGRESS_FILE_TEXT], "\rCreating program group...");
  ASSERT_EQ(host.executed.size(), 1u);
  EXPECT_EQ(host.executed[0].second, "[CreateGroup(\"Harrowdesk\")][AddItem(\"C:\\HD\\README.TXT\")]");
}

TEST_F(InstallTest, NoProgramManagerStillSucceeds) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n[Group]\r\nGroupname=Harrowdesk\r\n1=README.TXT\r\n");
  put("DIST/README.TXT", "read me");
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::ask_group), "Programm-Manager does not answer!",
                                 "Could not create program manager group!", "Installation successful!"}));
}

// A window that goes away a few pumps after it is asked to, one that never does, a Cancel.
TEST_F(InstallTest, RunningCopiesAreClosedFirst) {
  setup(std::string(base_inf) + "[install]\r\n1=README.TXT\r\n[Not running]\r\n1=HDMAIN,Harrowdesk\r\n2=HDHELP\r\n");
  put("DIST/README.TXT", "read me");
  host.windows["HDMAIN"] = {0x10, 0x11};
  host.closing = {{0x10, 3}, {0x11, 1}};
  host.windows["OTHER"] = {0x12};
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(host.close_requests, (std::vector<WindowId>{0x10, 0x11}));
  EXPECT_EQ(host.beeps, 1);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text,
            "The program Harrowdesk is already running, but it should not run during installation! Choose OK to close "
            "the program or Cancel to interrupt installation.");
  EXPECT_EQ(host.boxes[0].title, "install");
  EXPECT_EQ(host.boxes[0].style, MB_ASK_OK);
  EXPECT_EQ(got("HD/README.TXT"), "read me");

  // A window that stays: given up after 5,000 ms; the class stands for its name.
  host = FakeHost{};
  host.inst = &inst;
  host.windows["HDHELP"] = {0x20};
  host.now = 0xFFFFF000;  // across the clock's wrap
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("C:\\HD2"), INST_END);
  EXPECT_EQ(host.texts(),
            (Texts{"The program HDHELP is already running, but it should not run during installation! Choose OK to "
                   "close the program or Cancel to interrupt installation.",
                   "HDHELP could not be closed correctly. Please close the program by hand and restart Install "
                   "afterwards!"}));
  EXPECT_EQ(host.boxes[1].style, MB_WARN);
  EXPECT_GE(host.now - 0xFFFFF000u, 5000u);
  EXPECT_LT(host.now - 0xFFFFF000u, 5200u);
  EXPECT_FALSE(has("HD2/README.TXT"));
  EXPECT_EQ(host.progress_title, "");

  host = FakeHost{};
  host.inst = &inst;
  host.windows["HDHELP"] = {0x20};
  host.answers[text::fill(text::running, "HDHELP")] = ANSWER_CANCEL;
  EXPECT_EQ(run("C:\\HD3"), INST_END);
  EXPECT_TRUE(host.close_requests.empty());
  EXPECT_EQ(host.boxes.size(), 1u);
}

class Unpack : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    setup(std::string(base_inf) + "[install]\r\n1=DATA.ZIP,z\r\n2=README.TXT\r\n");
    put("DIST/README.TXT", "read me");
  }
  void archive(const std::vector<TestMember>& members) { put("DIST/DATA.ZIP", make_zip(members).bytes); }
};

TEST_F(Unpack, MembersGoToTheTargetOrTheWindowsAndSystemDirectories) {
  archive({{.name = "hd.hlp", .data = "help", .method = 8},
           {.name = "sub/deep/a.txt", .data = "a"},
           {.name = "Windows/hd.ini", .data = "new ini"},
           {.name = "windows/kept.ini", .data = "new kept"},
           {.name = "SYSTEM\\hdx.drv", .data = "drv", .method = 8}});
  put("WINDOWS/kept.ini", "installed");
  std::filesystem::create_directory(at("HD"));
  put("HD/hd.hlp", "old help, longer");
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(got("HD/hd.hlp"), "help");
  EXPECT_EQ(got("HD/sub/deep/a.txt"), "a");
  EXPECT_EQ(got("WINDOWS/hd.ini"), "new ini");
  EXPECT_EQ(got("WINDOWS/kept.ini"), "installed");
  EXPECT_EQ(got("WINDOWS/SYSTEM/hdx.drv"), "drv");
  EXPECT_EQ(got("HD/README.TXT"), "read me");
  EXPECT_EQ(host.file_texts,
            (Texts{"\rC:\\HD\\hd.hlp", "\rC:\\HD\\sub\\deep\\a.txt", "\rC:\\WINDOWS\\hd.ini", "\rC:\\WINDOWS\\kept.ini",
                   "\rC:\\WINDOWS\\SYSTEM\\hdx.drv", "\rC:\\HD\\README.TXT"}));
  EXPECT_EQ(host.bar.back(), 100);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::dir_exists), "Installation successful!"}));
}

// Long names are unpacked; a member whose path is too long for the target or whose name would
// leave it is refused alone, with its message, and the members after it still arrive.
TEST_F(Unpack, AMemberThatCannotBeMadeIsRefusedAlone) {
  const std::string long_name = std::string(100, 'l') + ".txt", too_long = std::string(300, 't') + ".txt";
  archive({{.name = long_name, .data = "long"},
           {.name = too_long, .data = "never"},
           {.name = "../evil.txt", .data = "never"},
           {.name = "z.txt", .data = "last"}});
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_EQ(got("HD/" + long_name), "long");
  EXPECT_EQ(got("HD/z.txt"), "last");
  EXPECT_FALSE(has("evil.txt"));
  EXPECT_EQ(got("HD/README.TXT"), "read me");
  EXPECT_EQ(host.texts(), (Texts{"Error writing C:\\HD\\" + too_long + "!", "Error writing C:\\HD\\..\\evil.txt!",
                                 "Installation successful!"}));
}

TEST_F(Unpack, SystemMemberWriteFailureWarnsOthersEndTheList) {
  archive({{.name = "system/hdx.drv", .data = "drv"}, {.name = "hd.hlp", .data = "help"}});
  std::filesystem::create_directories(at("HD/hd.hlp/x"));
  // The System directory is a file: nothing can be made there.
  std::filesystem::remove_all(at("WINDOWS/SYSTEM"));
  put("WINDOWS/SYSTEM", "not a directory");
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("C:\\HD"), INST_WRITE);
  EXPECT_EQ(host.texts(),
            (Texts{std::string(text::dir_exists),
                   "Could not install the file C:\\WINDOWS\\SYSTEM\\hdx.drv to your Windows System directory!" + copy_by_hand,
                   "Error writing C:\\HD\\hd.hlp!", "Installation NOT successful!"}));
}

TEST_F(Unpack, DamagedOrMissingArchivesAreReadErrors) {
  const Texts read_failure{"Error reading C:\\DIST\\DATA.ZIP!\rDisk may be defective!", "Installation NOT successful!"};
  EXPECT_EQ(run("C:\\HD"), INST_READ) << "missing";
  EXPECT_EQ(host.texts(), read_failure);

  put("DIST/DATA.ZIP", "not an archive at all");
  host.boxes.clear();
  host.answers[std::string(text::dir_exists)] = ANSWER_YES;
  EXPECT_EQ(run("C:\\HD"), INST_READ);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::dir_exists), read_failure[0], read_failure[1]}));

  // The second central entry is damaged: the first member is unpacked, then it fails.
  TestZip z = make_zip({{.name = "a.txt", .data = "a"}, {.name = "b.txt", .data = "b"}});
  size_t second = z.bytes.find(std::string("PK\x01\x02", 4), z.bytes.find(std::string("PK\x01\x02", 4)) + 1);
  z.bytes[second + 2] = 9;
  put("DIST/DATA.ZIP", z.bytes);
  host.boxes.clear();
  EXPECT_EQ(run("C:\\HD"), INST_READ);
  EXPECT_EQ(host.texts(), (Texts{std::string(text::dir_exists), read_failure[0], read_failure[1]}));
  EXPECT_EQ(got("HD/a.txt"), "a");
  EXPECT_FALSE(has("HD/b.txt"));
  EXPECT_FALSE(has("HD/README.TXT"));

  // A name that would leave the target is refused by itself.
  archive({{.name = "a.txt", .data = "a"}, {.name = "../escape.txt", .data = "x"}});
  host.boxes.clear();
  EXPECT_EQ(run("C:\\HD"), INST_OK);
  EXPECT_FALSE(has("escape.txt"));
}

TEST_F(Unpack, CancelFromTheProgressDialog) {
  std::string big(300000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 % 251);
  archive({{.name = "big.bin", .data = big}});
  host.on_pump = [&] {
    if (host.bar.size() > 3) installer_cancel(inst);
  };
  EXPECT_EQ(run("C:\\HD"), INST_CANCELLED);
  EXPECT_EQ(host.texts(), (Texts{"Installation aborted!", "Installation NOT successful!"}));
  EXPECT_FALSE(has("HD/big.bin"));
  EXPECT_LT(host.bar.back(), 100);
}

}  // namespace
