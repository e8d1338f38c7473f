// A drive C in a scratch directory with a distribution in C:\DIST, a Windows directory and its
// System directory, and the installer over the fake windowing services.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_host.h"
#include "hostfs.h"
#include "installer.h"
#include "testfs.h"

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_map_drive('C', drive.path());
    for (const char* dir : {"DIST", "WINDOWS", "WINDOWS/SYSTEM"}) std::filesystem::create_directories(drive / dir);
    host.inst = &inst;
  }
  void TearDown() override { host_map_drive('C', "/"); }

  // A file of drive C by its host path below the drive ("DIST/HD.EXE").
  std::string at(const std::string& rel) const { return drive / rel; }
  void put(const std::string& rel, std::string_view data) { write_file(at(rel), data); }
  std::string got(const std::string& rel) const { return read_file(at(rel)); }
  bool has(const std::string& rel) const { return file_exists(at(rel)); }
  // Sets a file's time: a DOS date and time.
  void stamp(const std::string& rel, uint32_t dos_date_time) {
    ASSERT_TRUE(host_set_dos_time(at(rel), dos_date_time)) << rel;
  }
  void setup(std::string_view inf) { put("DIST/INSTALL.inf", inf); }

  // Begins as the real program would and runs the installation with the given target.
  int run(const std::string& typed) {
    host.line = typed;
    int r = installer_begin(inst, "C:\\DIST\\INSTALL.EXE");
    return r == INST_OK ? installer_run(inst) : r;
  }

  TempDir drive;
  FakeHost host;
  Installer inst{host};
};

inline constexpr const char* base_inf =
    "[Installation]\r\nProgram=Harrowdesk 2.0\r\nCopyright=(c) the makers\r\n"
    "[Destination]\r\nDir=c:\\hd\r\n";

inline constexpr uint32_t dos_1994 = 0x1C4A6000;  // 1994-02-10 12:00:00
inline constexpr uint32_t dos_1995 = 0x1E4A6000;  // 1995-02-10 12:00:00
