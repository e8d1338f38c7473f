// A started toolkit on the headless machine with drive C: mapped to a temporary directory, the
// tree caches kept in a temporary cache directory, and panel 1 an active file list at C:\.
#pragma once
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_test_tree.h"
#include "settings.h"
#include "tree.h"
#include "widget_fixture.h"

class DriveTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    setenv("XDG_CACHE_HOME", cache_.root().c_str(), 1);
    map_c(disk);
    setup_defaults();
    apply_colour_scheme();
    Panel& p = panel_records[0];
    set_path(p, "C:\\");
    p.flags = PF_ON | PF_FILE_LIST;
    settings.active_panel = panel_ref(&p);
    tree_forget();
    tree_set_capacity(65535);
  }
  void TearDown() override {
    tree_forget();
    unsetenv("XDG_CACHE_HOME");
    WidgetTest::TearDown();
  }

  static void set_path(Panel& p, const char* path) {
    std::snprintf(p.path, sizeof p.path, "%s", path);
    p.drive = static_cast<uint16_t>(path[0] - 'A' + 1);
  }

  // The host file behind X:\TREEINFO.QXD.
  static std::string cache_host(char drive = 'C') {
    std::string host;
    dos_host_path(std::string(1, drive) + ":\\TREEINFO.QXD", host);
    return host;
  }
  static bool cache_exists(char drive = 'C') { return host_exists(cache_host(drive)); }
  static std::vector<uint8_t> cache_bytes(char drive = 'C') {
    std::string bytes;
    if (!host_read(cache_host(drive), bytes)) return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  static void write_cache(const std::vector<uint8_t>& bytes, char drive = 'C') {
    int h = dos_create(std::string(1, drive) + ":\\TREEINFO.QXD", DOS_A_SYSTEM);
    ASSERT_GE(h, 0);
    ASSERT_EQ(dos_write(h, bytes.data(), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    dos_close(h);
  }

  // DOS, GAMES (DOOM, QUAKE) and WINDOWS (SYSTEM) on the disk, with a cache in a known order.
  void sample_tree() {
    for (const char* d : {"DOS", "GAMES", "GAMES/DOOM", "GAMES/QUAKE", "WINDOWS", "WINDOWS/SYSTEM"})
      disk.dir(d);
    auto rec = [](const char* name, uint16_t next, uint16_t child) {
      std::vector<uint8_t> b(18, 0);
      std::memcpy(b.data(), name, std::strlen(name));
      b[14] = static_cast<uint8_t>(next);
      b[16] = static_cast<uint8_t>(child);
      return b;
    };
    std::vector<uint8_t> file;
    for (auto& r : {rec("", 0, 1), rec("DOS", 2, 0), rec("GAMES", 5, 3), rec("DOOM", 4, 0),
                    rec("QUAKE", 0, 0), rec("WINDOWS", 0, 6), rec("SYSTEM", 0, 0)})
      file.insert(file.end(), r.begin(), r.end());
    write_cache(file);
  }

  // True when some screen row holds the text (UTF-8).
  static bool on_screen(const std::string& text) {
    for (int r = 1; r <= screen_info.rows; ++r)
      if (hl_row(r).find(text) != std::string::npos) return true;
    return false;
  }

  // Every node's path, from the held tree.
  static std::set<std::string> node_paths() {
    std::set<std::string> out;
    for (int i = 0; i < tree_count(); ++i) {
      char p[80] = {tree_drive(), ':', 0};
      EXPECT_GE(node_path(i, p, sizeof p), 2);
      out.insert(p);
    }
    return out;
  }

  TempTree disk;

 private:
  TempTree cache_;
};
