// A panel whose drive goes away while shown: the disk-error handler asks for another drive.
#include <cstdio>
#include <string_view>

#include "fileops.h"
#include "panel_fixture.h"

TEST_F(PanelTest, ADriveWhoseRootVanishesWhileShownAsksForAnotherDrive) {
  dir("drive-d");
  dir("drive-d/SUB");
  file("drive-d/SUB/x");
  file("on-c.txt");
  start(25, "D=" + host("drive-d"));
  panel_hooks.disk_retry_dialog = [](Panel& p) { return disk_retry_dialog(&p); };
  error_handler_install(true);
  Panel& p = panel(1);
  dos_set_drive(3);
  ASSERT_EQ(dos_chdir("D:\\SUB"), 0);
  panel_take_current_dir(p);
  draw_all();
  ASSERT_STREQ(p.path, "D:\\SUB");
  ASSERT_EQ(names(p), ".. x");
  // The drive's host root goes while the panel shows it; the next reading finds no disk.
  ASSERT_EQ(rename(host("drive-d").c_str(), host("away").c_str()), 0);
  then([] {});
  then([] {
    EXPECT_TRUE(on_screen("Can't read disk in drive D:"));
    EXPECT_TRUE(on_screen("Drive not ready"));
    hl_type("c");
    hl_key(K_ENTER);
  });
  qx_rereadwindow(p);
  qx_drawall();
  error_handler_install(false);
  EXPECT_TRUE(script.empty());
  const uint16_t drive = p.drive;  // packed: copied before gtest takes a reference
  EXPECT_EQ(drive, 3);
  EXPECT_STREQ(p.path, "C:\\");
  EXPECT_NE(find(p, "on-c.txt"), -1) << names(p);
  EXPECT_FALSE(on_screen("Can't read disk"));
}
