// The drive map, current directories, paths both ways, and the system facts.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "cp866.h"
#include "dos.h"
#include "dos_test_tree.h"
#include "drives.h"

namespace {

// A drive at its root yields an empty string, so a failed call is turned into "<error>" to keep
// the two apart in a comparison.
std::string cwd_of(int drive) {
  char buf[DOS_PATH_BUF];
  return dos_getcwd(drive, buf, sizeof buf) >= 0 ? buf : "<error>";
}

// An error comes back as its negative number in angle brackets, so a single string comparison
// covers both outcomes: a result of -3 reads "<-3>".
std::string full(std::string_view path) {
  char buf[DOS_PATH_BUF];
  int n = dos_fullpath(path, buf, sizeof buf);
  return n >= 0 ? buf : "<" + std::to_string(n) + ">";
}

// Drive numbers count from 0 for A, so C is 2, and the same number is the bit position in
// dos_drive_mask().
constexpr int C = 2, D = 3, E = 4, H = 7;

}  // namespace

TEST(Drives, MapFromTheDrivesVariable) {
  TempTree a, b;
  // Only two of the five pieces between semicolons count. The lower-case d is accepted and the
  // text after its path's colon is the label, while X has no absolute path, one piece is empty and
  // Q has no path at all.
  EXPECT_EQ(
      dos_init_drives("C=" + a.root() + ";d=" + b.root() + ":My Label;X=relative;;Q", "", a.root()),
      2);
  EXPECT_EQ(dos_drive_mask(), (1u << C) | (1u << D));
  EXPECT_FALSE(dos_drive_exists(0));
  EXPECT_FALSE(dos_drive_exists(23));
  char label[12];
  uint32_t serial;
  ASSERT_EQ(dos_volume(D, label, serial), 0);
  // The label is folded to upper case. The 12-byte buffer holds 11 characters and the terminator.
  EXPECT_STREQ(label, "MY LABEL");
  EXPECT_NE(serial, 0u);
  ASSERT_EQ(dos_volume(C, label, serial), 0);
  EXPECT_STREQ(label, "");
  EXPECT_EQ(dos_volume(E, label, serial), -DOS_E_INVALID_DRIVE);
  EXPECT_EQ(dos_get_drive(), C);
  // The return value is 26 even for a letter that is not mapped, so a caller learns of the failure
  // only by asking for the current drive again.
  EXPECT_EQ(dos_set_drive(E), 26);
  EXPECT_EQ(dos_get_drive(), C);
  dos_set_drive(D);
  EXPECT_EQ(dos_get_drive(), D);
  EXPECT_EQ(dos_diskette_drives(), 0);
}

TEST(Drives, DefaultMapAndTheStartingDirectory) {
  TempTree home;
  home.dir("Projects");
  home.dir("Projects/Long Name");
  dos_init_drives("", home.root(), home.path("Projects/Long Name"));
  EXPECT_EQ(dos_drive_mask(), (1u << C) | (1u << H));
  EXPECT_EQ(dos_get_drive(), H);  // the longest root that holds the directory
  std::string cwd = cwd_of(H);
  // Only the part up to the tilde is compared: 8 characters, a backslash and 6 more make 15. The
  // digits behind it are left open.
  EXPECT_EQ(cwd.substr(0, 15), "PROJECTS\\LONGN~") << cwd;
  EXPECT_EQ(cwd_of(C), "");
  std::string host;
  ASSERT_EQ(dos_host_cwd(host), 0);
  EXPECT_EQ(host, home.path("Projects/Long Name"));
}

TEST(Drives, StartOutsideEveryRootOrTooDeepMapsANewLetter) {
  TempTree a, b;
  // The starting directory lies under neither root, so it becomes the root of a new drive. That
  // drive gets E, not D, although nothing has made the directory x.
  dos_init_drives("C=" + a.root() + ";D=" + a.root() + "/x", "", b.root());
  EXPECT_EQ(dos_get_drive(), E);
  EXPECT_EQ(cwd_of(E), "");
  std::string host;
  dos_host_cwd(host);
  EXPECT_EQ(host, b.root());
  std::string deep = a.root();
  // Appending inside the call makes each parent before its child. Eight levels of nine characters
  // give 72, more than a DOS path can hold below the root of C, so the directory needs a letter of
  // its own.
  for (int i = 0; i < 8; ++i) mkdir((deep += "/DIRECTRY").c_str(), 0755);
  dos_init_drives("C=" + a.root(), "", deep);
  EXPECT_EQ(dos_get_drive(), D);
  dos_host_cwd(host);
  EXPECT_EQ(host, deep);
}

TEST(Drives, CurrentDirectoryAndRelativePaths) {
  TempTree t;
  t.dir("One");
  t.dir("One/Two");
  t.file("One/Two/f.txt");
  map_c(t);
  EXPECT_EQ(dos_chdir("ONE"), 0);
  EXPECT_EQ(cwd_of(C), "ONE");
  EXPECT_EQ(dos_chdir("two"), 0);
  EXPECT_EQ(cwd_of(C), "ONE\\TWO");
  EXPECT_EQ(full("F.TXT"), "C:\\ONE\\TWO\\F.TXT");
  // A drive letter without a backslash after the colon is relative to the current directory of
  // that drive, not to its root.
  EXPECT_EQ(full("C:f.txt"), "C:\\ONE\\TWO\\F.TXT");
  // Two steps up from ONE\TWO reach the root, then One and Two are entered again. The single dot
  // and the trailing backslash vanish.
  EXPECT_EQ(full("..\\..\\One\\.\\Two\\"), "C:\\ONE\\TWO");
  EXPECT_EQ(full("C:/one/two/new.txt"), "C:\\ONE\\TWO\\NEW.TXT");
  EXPECT_EQ(full("\\"), "C:\\");
  // Climbing above the root is an error and does not stop at the root. The next check shows that a
  // missing directory in the middle is one too, while a missing last name, as in NEW.TXT above, is
  // accepted.
  EXPECT_EQ(full("..\\..\\.."), "<-3>");
  EXPECT_EQ(full("NODIR\\X"), "<-3>");
  EXPECT_EQ(dos_chdir("F.TXT"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_chdir("NONE"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_chdir(".."), 0);
  EXPECT_EQ(cwd_of(C), "ONE");
  // Moving the current directory away keeps it current under its new place.
  EXPECT_EQ(dos_rename("C:\\ONE", "C:\\THREE"), 0);
  EXPECT_EQ(cwd_of(C), "THREE");
  // The relative name is completed from the new place, so the rename has to update the stored
  // current directory as well as the disk.
  EXPECT_EQ(full("TWO"), "C:\\THREE\\TWO");
}

TEST(Drives, HostPathsBothWays) {
  TempTree t;
  t.dir("Long directory");
  t.file("Long directory/x.txt");
  map_c(t);
  char dos[DOS_PATH_BUF];
  // The long name travels out as a short one and must come back as exactly the same host path.
  ASSERT_GT(dos_from_host(t.path("Long directory/x.txt"), dos, sizeof dos), 0);
  std::string host;
  ASSERT_EQ(dos_host_path(dos, host), 0);
  EXPECT_EQ(host, t.path("Long directory/x.txt"));
  ASSERT_EQ(dos_from_host(t.root(), dos, sizeof dos), 3);
  EXPECT_STREQ(dos, "C:\\");
  EXPECT_EQ(dos_from_host("/nonexistent-qx-dir", dos, sizeof dos), -DOS_E_PATH_NOT_FOUND);
  // A name that does not exist yet still has a host path, which is what a caller needs in order to
  // create it.
  ASSERT_EQ(dos_host_path("C:\\NEWFILE.TXT", host), 0);
  EXPECT_EQ(host, t.path("NEWFILE.TXT"));
}

TEST(Drives, EnvironmentInCodePage866AndDosPaths) {
  TempTree t;
  t.dir("bin");
  map_c(t);
  std::string v;
  setenv("QX_TEST_TEXT", "Привет $P$G", 1);
  // Six Cyrillic letters and five ASCII characters are 11 bytes in code page 866. The same text
  // takes 17 bytes in UTF-8.
  EXPECT_EQ(dos_getenv("QX_TEST_TEXT", v), 11);
  EXPECT_EQ(v, utf8_to_cp866("Привет $P$G"));
  // In a list of host directories each colon becomes a semicolon, and the empty entry after the
  // last colon is dropped.
  setenv("QX_TEST_PATH", (t.root() + ":" + t.path("bin") + ":").c_str(), 1);
  dos_getenv("QX_TEST_PATH", v);
  EXPECT_EQ(v, "C:\\;C:\\BIN");
  // One entry outside the drives leaves the whole value as it was, including the part that could
  // have been converted.
  setenv("QX_TEST_PATH", (t.path("bin") + ":/outside-of-every-drive").c_str(), 1);
  dos_getenv("QX_TEST_PATH", v);
  EXPECT_EQ(v, t.path("bin") + ":/outside-of-every-drive");
  unsetenv("QX_TEST_TEXT");
  unsetenv("QX_TEST_PATH");
  EXPECT_EQ(dos_getenv("QX_TEST_TEXT", v), -DOS_E_FILE_NOT_FOUND);
}

TEST(System, CountryFromLocaleTexts) {
  struct Case {
    const char *d, *t, *th, *dec;
    DosCountry want;
  } cases[] = {
      {"%m/%d/%y", "%r", ",", ".", {0, ',', '.', '/', ':', false}},
      {"%d.%m.%Y", "%T", ".", ",", {1, '.', ',', '.', ':', true}},
      {"%Y-%m-%d", "%H.%M.%S", "\u202f", ",", {2, '\xFF', ',', '-', '.', true}},
      {"%F", "%I:%M:%S %p", "'", ".", {2, '\'', '.', '-', ':', false}},
      {"%e/%b/%Y", "%H:%M", "", "", {1, ',', '.', '/', ':', true}},
      {"", "", nullptr, nullptr, {0, ',', '.', '/', ':', true}},
      {"%D", "%l:%M", "日", ".", {0, ',', '.', '/', ':', false}},
  };
  for (auto& c : cases) {
    DosCountry got = dos_country_from(c.d, c.t, c.th, c.dec);
    EXPECT_EQ(got.date_format, c.want.date_format) << c.d;
    EXPECT_EQ(got.thousands, c.want.thousands) << c.d;
    EXPECT_EQ(got.decimal, c.want.decimal) << c.d;
    EXPECT_EQ(got.date_sep, c.want.date_sep) << c.d;
    EXPECT_EQ(got.time_sep, c.want.time_sep) << c.t;
    EXPECT_EQ(got.clock24, c.want.clock24) << c.t;
  }
}

TEST(System, SpaceVersionMemoryBootSector) {
  TempTree t;
  map_c(t);
  DosSpace s;
  ASSERT_EQ(dos_disk_space(C, s), 0);
  ASSERT_GT(s.total_bytes, 0u);
  const uint64_t cluster = uint64_t(s.bytes_per_sector) * s.sectors_per_cluster;
  // The cluster count has to fit in 16 bits, so the cluster size grows with the disk.
  EXPECT_LE(s.total_bytes / cluster, 0xFFFFu);
  EXPECT_EQ(s.total_clusters, s.total_bytes / cluster);
  EXPECT_EQ(s.avail_clusters, s.free_bytes / cluster);
  // Doubling the cluster halves the count: 100000 clusters do not fit, 50000 do. A count of 0x7FFF
  // or less would mean that one doubling too many was made.
  EXPECT_GT(s.total_clusters, 0x7FFF);  // the smallest cluster that fits
  EXPECT_EQ(dos_disk_space(E, s), -DOS_E_INVALID_DRIVE);
  EXPECT_EQ(dos_version().major, 6);
  DosMemory m = dos_memory();
  EXPECT_GT(m.total_bytes, 0u);
  EXPECT_LE(m.free_bytes, m.total_bytes);
  uint8_t sector[512];
  ASSERT_EQ(dos_read_boot_sector(C, sector), 0);
  EXPECT_EQ(sector[510], 0x55);
  EXPECT_EQ(sector[511], 0xAA);
  // The sector size is stored low byte first, so the bytes 0 and 2 read as 512.
  EXPECT_EQ(sector[11] | sector[12] << 8, 512);
  EXPECT_NE(sector[24], 0);  // sectors per track
  EXPECT_NE(sector[26], 0);  // heads
  EXPECT_NE(sector[3], 0);   // a system name
}

// A test program runs in a home of its own: the tree caches of its drives never land among the
// user's own.
TEST(TestWorld, CachesStayOutOfTheUsersHome) {
  // The home directory is taken from the user database because HOME has been pointed elsewhere for
  // the tests.
  const passwd* pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  const std::string users = pw->pw_dir, cache = tree_cache_dir(), home = std::getenv("HOME");
  EXPECT_NE(home, users);
  // The added slash keeps a sibling such as /home/user2 from matching /home/user.
  EXPECT_FALSE(cache.starts_with(users + "/")) << cache;
}

// Free memory is what the host has available, not clamped to 32 bits.
TEST(System, MemoryIsTheHostsAvailableMemory) {
  // If the file cannot be read this stays 0, and the upper bound below then fails, since free
  // memory must be above 0.
  unsigned long long kb = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f)) std::sscanf(line, "MemAvailable: %llu kB", &kb);
    std::fclose(f);
  }
  const DosMemory m = dos_memory();
  EXPECT_GT(m.free_bytes, 0u);
  EXPECT_LE(m.free_bytes, m.total_bytes);
  // The two readings are taken at different moments, so a tenth of slack is allowed: 1000000 kB
  // permits up to 1126400000 bytes.
  EXPECT_LE(m.free_bytes, kb * 1024 * 11 / 10);
  EXPECT_NE(m.free_bytes, 0xFFFFFFFFu);
}
