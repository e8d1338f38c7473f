// The full-screen editor: its questions and messages around saving, clearing and quitting.
#include "editor_fixture.h"

namespace {

// A test queues its input before it starts the editor, because the call that runs the editor
// returns only when the editor is left. Each queued step looks at the screen as drawn so far, then
// sends the keys that lead to the next one, and the last keys have to quit. What reached the disk
// is checked afterwards. Screen positions are row, then column, from 1; in the full window the
// text begins at row 3, column 2, inside the frame.
class FrontEndTest : public EditorTest {
 protected:
  void run(const std::string& name, int mode = 0) {
    const std::string path = name.empty() ? "" : dos(name);
    run_text_editor(path.empty() ? nullptr : path.c_str(), mode, nullptr);
    drop_steps();
  }
};

TEST_F(FrontEndTest, ANewFileIsMadeOnlyWhenSaved) {
  expect_on_screen("File does not exist. Create ?", [] { hl_key(K_ENTER); });
  then([] { hl_type("hello"); });
  then_keys({K_F10});
  // Enter takes the first answer, so the text is saved; "hello" was typed without a line end and
  // gets CR LF in the file.
  expect_on_screen("File was changed. Save ?", [] { hl_key(K_ENTER); });
  run("new.txt");
  EXPECT_EQ(read("new.txt"), "hello\r\n");
}

TEST_F(FrontEndTest, NoAtTheCreateQuestionLeavesANamelessText) {
  // Right moves from the first answer to the second, which declines; the later "Don't save"
  // answers are reached the same way.
  expect_on_screen("File does not exist. Create ?", [] { hl_key(K_RIGHT); hl_key(K_ENTER); });
  then([] {
    EXPECT_EQ(hl_text(1, 9, 6), "<None>");
    hl_key(K_F10);
  });
  run("missing.txt");
  EXPECT_FALSE(fs::exists(root / "missing.txt"));
}

TEST_F(FrontEndTest, AFailedSaveKeepsTheTextInTheEditor) {
  fs::create_directory(root / "ro");
  std::ofstream(root / "ro" / "f.txt") << "keep\r\n";
  // Without the write right no file can be created in the directory, while the execute right keeps
  // f.txt reachable and f.txt itself stays writable. The save thus fails because of the directory
  // alone.
  fs::permissions(root / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(root / "ro" / "f.txt", fs::perms::owner_read | fs::perms::owner_write);
  then([] { hl_type("more "); });
  then_keys({K_F2});
  expect_on_screen("No handle or protect file", [] { hl_key(K_ENTER); });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 9), "more keep");
    hl_key(K_F10);
  });
  expect_on_screen("File was changed. Save ?", [] { hl_key(K_RIGHT); hl_key(K_ENTER); });  // Don't save
  run("ro\\f.txt");
  // Deleting f.txt takes write permission on its directory, so the rights are given back for
  // whatever removes the tree.
  fs::permissions(root / "ro", fs::perms::owner_all);
  EXPECT_EQ(read("ro/f.txt"), "keep\r\n");
}

TEST_F(FrontEndTest, ASaveOntoAFullDiskSaysSoAndKeepsTheText) {
  const fs::path mnt = root / "small";
  fs::create_directory(mnt);
  if (std::system(("mount -t tmpfs -o size=64k tmpfs " + mnt.string() + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "mounting a small tmpfs is not allowed here";
  std::string original;
  for (int i = 0; i < 300; ++i) original += std::string(60, 'o') + "\r\n";
  std::ofstream(mnt / "f.txt") << original;
  // The text is 300 * 62 = 18600 bytes, and with this filler at most 65536 - 58600 = 6936 bytes
  // are left. A second copy of the text cannot fit beside the first, so the save runs out of room
  // while the old file must stay whole.
  std::ofstream(mnt / "fill") << std::string(40000, 'f');
  then([] { hl_type("x"); });
  then_keys({K_F2});
  expect_on_screen("Input/Output error.", [] { hl_key(K_ENTER); });
  then([] {
    EXPECT_EQ(hl_text(3, 2, 3), "xoo");
    hl_key(K_F10);
  });
  expect_on_screen("File was changed. Save ?", [] { hl_key(K_RIGHT); hl_key(K_ENTER); });
  run("small\\f.txt");
  EXPECT_EQ(read("small/f.txt"), original);
  // Unmounting comes after the last read from the disk, and it would fail as busy if the editor
  // had left a file on it open.
  EXPECT_EQ(std::system(("umount " + mnt.string()).c_str()), 0);
}

TEST_F(FrontEndTest, SaveUnderAnExistingNameAsks) {
  write("a.txt", "aaa\r\n");
  write("b.txt", "bbb\r\n");
  then_keys({K_F2}, SH_SHIFT);
  then([] {
    hl_type("b.txt");
    hl_key(K_ENTER);
  });
  expect_on_screen("File already exist. Overwrite ?", [] { hl_key(K_ENTER); });
  then([] {
    EXPECT_EQ(hl_text(1, 9, 8), "C:\\b.txt");
    hl_key(K_F10);
  });
  // The name typed in the box has no directory, so it is taken from the current one. The steps run
  // only inside run(), so setting it here is early enough.
  dos_chdir("C:\\");
  run("a.txt");
  EXPECT_EQ(read("b.txt"), "aaa\r\n");
  EXPECT_EQ(read("a.txt"), "aaa\r\n");
}

TEST_F(FrontEndTest, AClickOnF2AsksWithTheNameOnTheSameLine) {
  write("c.txt", "c\r\n");
  // The F2 key saves without this question, as the failed saves above show; a click on its label
  // asks first.
  then_click(25, 3);
  expect_on_screen("Confirm saving to: C:\\c.txt", [] { hl_key(K_ENTER); });
  then_keys({K_F10});
  run("c.txt");
}

TEST_F(FrontEndTest, TheKeyBarsSearchAreasOpenTheBoxes) {
  write("h.txt", "h\r\n");
  then_click(25, 47);  // "F8=Change"
  expect_on_screen("< Change >", [] { hl_key(K_ESC); });
  then_click(25, 35);  // "F7=Search"
  expect_on_screen("< Search >", [] { hl_key(K_ESC); });
  then_keys({K_F10});
  run("h.txt");
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(FrontEndTest, ViewingIsReadOnly) {
  write("v.txt", "view\r\n");
  then([] {
    EXPECT_EQ(hl_text(25, 60, 8), "ReadOnly");
    hl_type("typed");
    hl_key(K_F8);
  });
  then([] {
    EXPECT_EQ(screen().find("< Change >"), std::string::npos);
    EXPECT_EQ(hl_text(3, 2, 5), "view ");
    hl_key(K_F10);  // nothing changed: no question
  });
  run("v.txt", TE_READ_ONLY);
  EXPECT_EQ(steps_left(), 0);
}

TEST_F(FrontEndTest, ADescriptionWindowTooSmallIsNotOpened) {
  WindowSpec panel = frame(2, 1, 14, 40);
  const std::string before = snapshot();
  // No input is queued, so the call has to return by itself, with the screen as it was.
  run_text_editor("C:\\dirinfo", TE_DESCRIPTION, &panel);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(FrontEndTest, DescriptionModeEditsInThePanel) {
  WindowSpec panel = frame(2, 1, 22, 40);
  expect_on_screen("File does not exist. Create ?", [] { hl_key(K_ENTER); });
  then([] {
    EXPECT_NE(hl_text(12, 1, 40).find("Edit `DIRINFO'"), std::string::npos) << hl_row(12);
    hl_type("About this");
    hl_key(K_F2);
    hl_key(K_F10);
  });
  run_text_editor("C:\\dirinfo", TE_DESCRIPTION, &panel);
  drop_steps();
  EXPECT_EQ(read("dirinfo"), "About this\r\n");
}

}  // namespace
