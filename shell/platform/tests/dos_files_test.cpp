// Handles, attributes, dates, rename/delete/make/remove and their safety rules.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

#include <vector>

#include "cp866.h"
#include "dos.h"
#include "dos_test_tree.h"
#include "short_names.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with an empty tree of
// its own mapped as drive C. A test that changes the environment or needs more drives maps again
// in its body.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { map_c(t); }
  TempTree t;
};

// getxattr returns a length and adds no terminator, so the string is built from the count. A
// missing attribute gives an empty string, and so does a value longer than the buffer.
std::string xattr_of(const std::string& path) {
  char buf[64];
  ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", buf, sizeof buf);
  return n < 0 ? "" : std::string(buf, n);
}

}  // namespace

TEST_F(FilesTest, CreateWriteSeekReadClose) {
  int h = dos_create("C:\\DATA.BIN", DOS_A_ARCHIVE);
  // Handles 0 to 4 are the predefined ones of DOS, so the first a program can get is 5. The tests
  // use this bound to tell a handle from an error or a plain 0.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "hello world", 11), 11);
  // A seek returns the new position from the start of the file, so seeking to the end gives its
  // length.
  EXPECT_EQ(dos_seek(h, 0, DOS_SEEK_END), 11);
  EXPECT_EQ(dos_seek(h, 6, DOS_SEEK_SET), 6);
  char buf[16] = {};
  // The read asks for 16 bytes and gets the 5 that are left. The zeroed buffer supplies the
  // terminator for the comparison.
  EXPECT_EQ(dos_read(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  // The read left the position at 11, so five back is 6. The empty write that follows cuts there
  // and leaves "hello " with its space.
  EXPECT_EQ(dos_seek(h, -5, DOS_SEEK_CUR), 6);
  EXPECT_EQ(dos_write(h, nullptr, 0), 0);  // a write of 0 bytes cuts the file here
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(t.read("DATA.BIN"), "hello ");
  EXPECT_EQ(dos_close(h), -DOS_E_INVALID_HANDLE);
  EXPECT_EQ(dos_read(99, buf, 1), -DOS_E_INVALID_HANDLE);
  // Creating again truncates.
  h = dos_create("C:\\data.bin", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  dos_close(h);
  EXPECT_EQ(t.read("DATA.BIN"), "");
  // The second create spelled the name in lower case and must find the same file, not put another
  // beside it.
  EXPECT_EQ(t.names().size(), 1u);
}

TEST_F(FilesTest, FileTimes) {
  t.file("OLD.TXT");
  struct utimbuf ut = {0, 100000000};  // 1973: before 1980
  utime(t.path("OLD.TXT").c_str(), &ut);
  int h = dos_open("C:\\OLD.TXT", DOS_OPEN_READ);
  ASSERT_GE(h, 5);
  uint16_t date, time;
  ASSERT_EQ(dos_get_file_time(h, date, time), 0);
  // DOS dates begin in 1980, so an earlier host time is shown as the first day of that year at
  // midnight.
  EXPECT_EQ(date, dos_pack_date(1980, 1, 1));
  EXPECT_EQ(time, 0);
  // DOS times count seconds in steps of two, so an even number is used here to come back
  // unchanged.
  const uint16_t d = dos_pack_date(1994, 7, 15), tm = dos_pack_time(13, 45, 30);
  // The handle was opened for reading only, and setting the time through it still works.
  ASSERT_EQ(dos_set_file_time(h, d, tm), 0);
  ASSERT_EQ(dos_get_file_time(h, date, time), 0);
  EXPECT_EQ(date, d);
  EXPECT_EQ(time, tm);
  dos_close(h);
  struct stat st;
  // The time is read from the host after the close, to show that closing does not disturb it. DOS
  // times are local, hence localtime_r, and tm_year counts from 1900.
  stat(t.path("OLD.TXT").c_str(), &st);
  struct tm lt;
  localtime_r(&st.st_mtime, &lt);
  EXPECT_EQ(lt.tm_year, 94);
  EXPECT_EQ(lt.tm_hour, 13);
  EXPECT_EQ(lt.tm_sec, 30);
}

TEST_F(FilesTest, ReadOnlyFiles) {
  int h = dos_create("C:\\RO.TXT", DOS_A_RDONLY | DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "x", 1), 1);  // the handle stays writable until closed
  dos_close(h);
  EXPECT_EQ(dos_get_attr("C:\\RO.TXT"), DOS_A_RDONLY | DOS_A_ARCHIVE);
  // Refused even for root, whom permission bits do not stop.
  EXPECT_EQ(dos_open("C:\\RO.TXT", DOS_OPEN_WRITE), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_open("C:\\RO.TXT", DOS_OPEN_RW), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_create("C:\\RO.TXT", 0), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_delete("C:\\RO.TXT"), -DOS_E_ACCESS_DENIED);
  h = dos_open("C:\\RO.TXT", DOS_OPEN_READ);
  EXPECT_GE(h, 5);
  dos_close(h);
  // Clearing the read-only attribute is what makes the delete possible. The same call was refused
  // a few lines above.
  ASSERT_EQ(dos_set_attr("C:\\RO.TXT", DOS_A_ARCHIVE), 0);
  EXPECT_EQ(dos_delete("C:\\RO.TXT"), 0);
  EXPECT_FALSE(t.exists("RO.TXT"));
}

TEST_F(FilesTest, AttributesInTheXattr) {
  t.file("A.TXT");
  t.dir("D");
  // With nothing stored, a file shows the archive attribute and a directory only the directory
  // one.
  EXPECT_EQ(dos_get_attr("C:\\A.TXT"), DOS_A_ARCHIVE);
  EXPECT_EQ(dos_get_attr("C:\\D"), DOS_A_DIR);
  EXPECT_EQ(xattr_of(t.path("A.TXT")), "");  // nothing written for the plain case
  ASSERT_EQ(dos_set_attr("C:\\A.TXT", DOS_A_SYSTEM | DOS_A_HIDDEN), 0);
  // The value is stored as hexadecimal text: system is 4 and hidden is 2, together 0x6.
  EXPECT_EQ(xattr_of(t.path("A.TXT")), "0x6");
  EXPECT_EQ(dos_get_attr("C:\\A.TXT"), DOS_A_SYSTEM | DOS_A_HIDDEN);
  ASSERT_EQ(dos_set_attr("C:\\A.TXT", DOS_A_ARCHIVE), 0);
  EXPECT_EQ(dos_get_attr("C:\\A.TXT"), DOS_A_ARCHIVE);
  ASSERT_EQ(dos_set_attr("C:\\D", DOS_A_DIR | DOS_A_ARCHIVE), 0);
  EXPECT_EQ(dos_get_attr("C:\\D"), DOS_A_DIR | DOS_A_ARCHIVE);
  EXPECT_EQ(dos_set_attr("C:\\A.TXT", DOS_A_VOLUME), -DOS_E_ACCESS_DENIED);
  // Written by another program: a text, or a binary blob that starts with the text.
  struct {
    // A std::string is used because one value has a zero byte inside, which would end a C string.
    // Its first part still reads as 0x2, hidden. "junk" and "0x" have no number and count as
    // nothing stored, whereas "0x0" is a valid value meaning no attributes.
    std::string value;
    int attr;
  } cases[] = {{"0x24", DOS_A_ARCHIVE | DOS_A_SYSTEM},
               {std::string("0x2\0\x01\x02\x03", 6), DOS_A_HIDDEN},
               {"0X21", DOS_A_ARCHIVE},
               {"junk", DOS_A_ARCHIVE},
               {"0x", DOS_A_ARCHIVE},
               {"0x0", 0}};
  for (auto& c : cases) {
    // The value goes in through the host call, past dos_set_attr, with its full length so that the
    // bytes after the zero are stored too.
    setxattr(t.path("A.TXT").c_str(), "user.DOSATTRIB", c.value.data(), c.value.size(), 0);
    EXPECT_EQ(dos_get_attr("C:\\A.TXT"), c.attr) << c.value;
  }
  // Hidden also comes from a leading dot, which setting attributes cannot take away.
  t.file(".dot");
  // A name that starts with a dot is reached from DOS by its generated short name.
  std::string alias = short_name_alias(".dot", 0);
  EXPECT_EQ(dos_get_attr("C:\\" + alias), DOS_A_HIDDEN | DOS_A_ARCHIVE);
  // The call reports success although the file stays hidden, because the leading dot is in the
  // name and not in the stored value.
  ASSERT_EQ(dos_set_attr("C:\\" + alias, DOS_A_ARCHIVE), 0);
  EXPECT_EQ(dos_get_attr("C:\\" + alias), DOS_A_HIDDEN | DOS_A_ARCHIVE);
}

TEST_F(FilesTest, DriveRootHasNoAttributes) {
  // The three spellings all mean the root: "C:" is the current directory, which is the root here,
  // and the dot adds nothing.
  EXPECT_EQ(dos_get_attr("C:\\"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_get_attr("C:"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_get_attr("C:\\."), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_set_attr("C:\\", 0), -DOS_E_PATH_NOT_FOUND);
  // Calls that would remove or move the root answer access denied, unlike the attribute calls
  // above.
  EXPECT_EQ(dos_rmdir("C:\\"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_delete("C:\\"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_rename("C:\\", "C:\\X"), -DOS_E_ACCESS_DENIED);
}

TEST_F(FilesTest, OpenRefusesAllButRegularFiles) {
  // A plain open of a FIFO waits for the other end, so the refusal has to come without such a wait
  // or the test would hang.
  mkfifo(t.path("FIFO").c_str(), 0644);
  t.dir("DIR");
  // Mapping /dev as a drive puts device nodes within reach of DOS names.
  dos_init_drives("C=" + t.root() + ";D=/dev", "", t.root());
  EXPECT_EQ(dos_open("C:\\FIFO", DOS_OPEN_READ), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_open("C:\\FIFO", DOS_OPEN_WRITE), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_create("C:\\FIFO", 0), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_open("C:\\DIR", DOS_OPEN_READ), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_open("D:\\NULL", DOS_OPEN_READ), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_open("D:\\ZERO", DOS_OPEN_READ), -DOS_E_ACCESS_DENIED);
  // The error tells which part is missing: the last name gives file not found, a directory before
  // it gives path not found.
  EXPECT_EQ(dos_open("C:\\NONE", DOS_OPEN_READ), -DOS_E_FILE_NOT_FOUND);
  EXPECT_EQ(dos_open("C:\\NONE\\X", DOS_OPEN_READ), -DOS_E_PATH_NOT_FOUND);
  // The access mode is judged before the target: a directory opened with a valid mode gave access
  // denied above.
  EXPECT_EQ(dos_open("C:\\DIR", 7), -DOS_E_INVALID_ACCESS);
}

TEST_F(FilesTest, RenameNeverReplaces) {
  t.file("A.TXT", "a");
  t.file("B.TXT", "b");
  t.dir("SUB");
  t.dir("SUB/INNER");
  EXPECT_EQ(dos_rename("C:\\A.TXT", "C:\\B.TXT"), -DOS_E_ACCESS_DENIED);
  // The target differs from an existing name only in case, so it counts as taken.
  EXPECT_EQ(dos_rename("C:\\A.TXT", "C:\\b.txt"), -DOS_E_ACCESS_DENIED);
  // An existing directory as the target is refused too. The file is not moved into it.
  EXPECT_EQ(dos_rename("C:\\A.TXT", "C:\\SUB"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(t.read("A.TXT"), "a");
  EXPECT_EQ(t.read("B.TXT"), "b");
  EXPECT_EQ(dos_rename("C:\\A.TXT", "C:\\SUB\\C.TXT"), 0);
  EXPECT_EQ(t.read("SUB/C.TXT"), "a");
  // A directory cannot be moved below itself.
  EXPECT_EQ(dos_rename("C:\\SUB", "C:\\SUB\\INNER\\X"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_rename("C:\\SUB", "C:\\NEWSUB"), 0);
  EXPECT_EQ(t.read("NEWSUB/C.TXT"), "a");
  EXPECT_EQ(dos_rename("C:\\NONE", "C:\\X"), -DOS_E_FILE_NOT_FOUND);
  EXPECT_EQ(dos_rename("C:\\B.TXT", "C:\\NODIR\\X"), -DOS_E_PATH_NOT_FOUND);
}

TEST_F(FilesTest, RenameKeepsTheHostNameUnderItsOwnShortName) {
  t.dir("A");
  t.dir("B");
  t.file("A/A long name.text", "x");
  const std::string alias = short_name_alias("A long name.text", 0);
  // The target is the file's own short name, so only the directory changes and the long host name
  // goes along. Taking the target literally would lose the long name for good.
  ASSERT_EQ(dos_rename("C:\\A\\" + alias, "C:\\B\\" + alias), 0);
  EXPECT_EQ(t.names("B"), std::set<std::string>{"A long name.text"});
  // A different name, passed as typed, does replace the long one and keeps the case it was typed
  // in.
  ASSERT_EQ(dos_rename("C:\\B\\" + alias, "C:\\B\\Short.txt", DOS_NAME_TYPED), 0);
  EXPECT_EQ(t.names("B"), std::set<std::string>{"Short.txt"});
}

TEST(FilesAcross, RenameAcrossDrivesAndFileSystems) {
  TempTree t, u;
  t.file("A.TXT", "a");
  dos_init_drives("C=" + t.root() + ";D=" + u.root(), "", t.root());
  EXPECT_EQ(dos_rename("C:\\A.TXT", "D:\\A.TXT"), -DOS_E_NOT_SAME_DEVICE);
  struct stat a, b;
  // The device numbers decide whether there really are two file systems. Without them the second
  // half would have nothing to test.
  if (stat("/dev/shm", &b) != 0 || stat(t.root().c_str(), &a) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system under one drive";
  // The whole host becomes one drive, so source and target share a letter and only the file
  // systems differ.
  dos_init_drives("R=/", "", t.root());
  char dos[DOS_PATH_BUF];
  ASSERT_GT(dos_from_host(t.path("A.TXT"), dos, sizeof dos), 0);
  EXPECT_EQ(dos_rename(dos, "R:\\DEV\\SHM\\QXTEST.TXT"), -DOS_E_NOT_SAME_DEVICE);
  EXPECT_EQ(t.read("A.TXT"), "a");
}

// Across file systems the kernel copy is refused and the data goes through our buffer in
// pieces: every byte arrives in order, from a buffer at any address, whatever the block.
TEST(FilesAcross, DataCopiedThroughTheBufferArrivesWhole) {
  TempTree t;
  const std::string shm = host_temp_dir("qxcopy", "/dev/shm");
  struct stat a, b;
  if (shm.empty() || stat(shm.c_str(), &b) != 0 || stat(t.root().c_str(), &a) != 0 ||
      a.st_dev == b.st_dev) {
    // GTEST_SKIP leaves the function at once, so the directory has to be removed before it.
    if (!shm.empty()) host_remove_tree(shm);
    GTEST_SKIP() << "no second file system at /dev/shm";
  }
  // The odd length leaves 17 bytes over after 75 blocks of 4096, so the last piece is a short one.
  std::string data(300 * 1024 + 17, '\0');
  // The pattern repeats after 1792 bytes, which divides none of the block sizes, so pieces that
  // are swapped, lost or repeated change the contents.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 / 7);
  host_write_file(shm + "/SRC.BIN", data);
  dos_init_drives("C=" + t.root() + ";S=" + shm, "", t.root());
  // The eight extra bytes leave room for the largest block even when it starts at an offset of 3,
  // which makes the address an odd fit on purpose.
  std::vector<char> buffer((1 << 20) + 8);
  for (int block : {4096, 64 * 1024, 1 << 20}) {
    SCOPED_TRACE(block);
    const int in = dos_open("S:\\SRC.BIN", DOS_OPEN_READ);
    const int out = dos_create("C:\\DST.BIN", DOS_A_ARCHIVE);
    ASSERT_GE(in, 5);
    ASSERT_GE(out, 5);
    size_t total = 0;
    // A result of 0 ends the loop. A negative one has to stop the test, or the loop could go round
    // on the same error without end.
    for (int n; (n = dos_copy_data(in, out, buffer.data() + 3, block)) != 0; total += n)
      ASSERT_GT(n, 0);
    EXPECT_EQ(total, data.size());
    dos_close(in);
    EXPECT_EQ(dos_close(out), 0);
    // The strings are compared inside EXPECT_TRUE so that a failure does not print 300 KB of
    // bytes.
    EXPECT_TRUE(t.read("DST.BIN") == data);
  }
  host_remove_tree(shm);
}

TEST_F(FilesTest, MakeAndRemoveDirectories) {
  EXPECT_EQ(dos_mkdir("C:\\NEW"), 0);
  // Names match without regard to case, so this directory already exists.
  EXPECT_EQ(dos_mkdir("C:\\new"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_mkdir("C:\\NOPE\\X"), -DOS_E_PATH_NOT_FOUND);
  t.file("NEW/F");
  EXPECT_EQ(dos_rmdir("C:\\NEW"), -DOS_E_DIR_NOT_EMPTY);
  // To dos_rmdir a file is not a directory to be found, so the error is the same as for a missing
  // name. dos_delete in turn refuses a directory with access denied.
  EXPECT_EQ(dos_rmdir("C:\\NEW\\F"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_rmdir("C:\\NONE"), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_delete("C:\\NEW"), -DOS_E_ACCESS_DENIED);
  EXPECT_EQ(dos_delete("C:\\NEW\\F"), 0);
  ASSERT_EQ(dos_chdir("C:\\NEW"), 0);
  // The directory is empty by now, so being the current one is the only thing that keeps it. It
  // can go after the change to the root.
  EXPECT_EQ(dos_rmdir("C:\\NEW"), -DOS_E_CURRENT_DIR);
  ASSERT_EQ(dos_chdir("C:\\"), 0);
  EXPECT_EQ(dos_rmdir("C:\\NEW"), 0);
  EXPECT_FALSE(t.exists("NEW"));
  // A link to a directory goes as a link: what it points to stays.
  t.dir("REAL");
  t.file("REAL/KEEP", "k");
  ASSERT_EQ(symlink("REAL", t.path("LINK").c_str()), 0);
  EXPECT_EQ(dos_rmdir("C:\\LINK"), 0);
  EXPECT_FALSE(t.exists("LINK"));
  EXPECT_EQ(t.read("REAL/KEEP"), "k");
}

TEST_F(FilesTest, TreeCacheLivesInTheUserCacheDirectory) {
  TempTree cache;
  // The variable is set before the drive is mapped again, so that the new mapping finds the cache
  // under the temporary tree.
  setenv("XDG_CACHE_HOME", cache.root().c_str(), 1);
  t.file("treeinfo.qxd", "a real file of that name");
  map_c(t);
  // The name TREEINFO.QXD in the root is redirected to a file in the qx directory of the cache.
  // The host file of that name stays untouched, as the checks on both trees show.
  int h = dos_create("C:\\TREEINFO.QXD", DOS_A_SYSTEM);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos_write(h, "tree", 4), 4);
  dos_close(h);
  EXPECT_EQ(t.read("treeinfo.qxd"), "a real file of that name");
  ASSERT_EQ(cache.names("qx").size(), 1u);
  const std::string kept = *cache.names("qx").begin();
  EXPECT_EQ(cache.read("qx/" + kept), "tree");
  EXPECT_EQ(dos_get_attr("C:\\TREEINFO.QXD"), DOS_A_SYSTEM);
  // Asking for the exact name finds the cache file, although a wildcard search leaves it out.
  EXPECT_EQ(find_all("C:\\TREEINFO.QXD", DOS_A_ALL), "TREEINFO.QXD");
  // The listing shows the real file under another name, never the cache.
  std::string listing = find_all("C:\\*.*", DOS_A_ALL);
  EXPECT_EQ(listing, short_name_alias("treeinfo.qxd", 0));
  // The listed alias has to open the real file, or that file could not be reached from DOS at all.
  h = dos_open("C:\\" + listing, DOS_OPEN_READ);
  ASSERT_GE(h, 5);
  dos_close(h);
  EXPECT_EQ(dos_delete("C:\\TREEINFO.QXD"), 0);
  EXPECT_TRUE(cache.names("qx").empty());
  EXPECT_TRUE(t.exists("treeinfo.qxd"));
  // A drive somewhere else has a cache file of its own.
  TempTree other;
  dos_init_drives("C=" + t.root() + ";D=" + other.root(), "", t.root());
  // Both drives use the same DOS name, so the two cache files can be told apart only by the
  // drive's root.
  for (const char* p : {"C:\\TREEINFO.QXD", "D:\\TREEINFO.QXD"}) {
    h = dos_create(p, 0);
    ASSERT_GE(h, 5);
    dos_close(h);
  }
  EXPECT_EQ(cache.names("qx").size(), 2u);
  EXPECT_TRUE(other.names().empty());
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(FilesTest, PathLimitOf64Characters) {
  // Six levels of nine characters make 54 after "C:".
  std::string path = "C:", host = t.root();
  for (int i = 0; i < 6; ++i) {
    path += "\\DIRECTRY";
    host += "/DIRECTRY";
    ASSERT_EQ(dos_mkdir(path), 0) << path;
  }
  char out[DOS_PATH_BUF];
  EXPECT_EQ(dos_fullpath(path, out, sizeof out), 56);
  // A backslash and nine characters bring 54 to 64. The drive letter and colon are not counted,
  // which is why dos_fullpath returned 56 above.
  EXPECT_EQ(dos_mkdir(path + "\\ABCDEF.XY"), 0);  // 64
  EXPECT_EQ(dos_chdir(path + "\\ABCDEF.XY"), 0);
  EXPECT_EQ(dos_mkdir(path + "\\ABCDEFG.XY"), -DOS_E_PATH_TOO_LONG);  // 65
  EXPECT_EQ(dos_create(path + "\\ABCDEFG.XY", 0), -DOS_E_PATH_TOO_LONG);
  // Deeper host directories can be neither entered nor named.
  mkdir((host + "/ABCDEF.XY/DEEPER").c_str(), 0755);
  EXPECT_EQ(dos_chdir(path + "\\ABCDEF.XY\\DEEPER"), -DOS_E_PATH_TOO_LONG);
  // The short relative name is refused as well, because the limit applies to the full path it
  // leads to.
  EXPECT_EQ(dos_chdir("DEEPER"), -DOS_E_PATH_TOO_LONG);
  EXPECT_EQ(dos_from_host(host + "/ABCDEF.XY/DEEPER", out, sizeof out), -DOS_E_PATH_TOO_LONG);
  EXPECT_EQ(dos_fullpath(std::string(600, 'A'), out, sizeof out), -DOS_E_PATH_TOO_LONG);
  // The buffer of 4 bytes cannot hold the 8 characters and a terminator. That is a different error
  // from a path over the limit.
  EXPECT_EQ(dos_fullpath("C:\\SHORT", out, 4), -DOS_E_FUNCTION);
}

TEST_F(FilesTest, NamesThatCannotBeMade) {
  // The literal with \x01 is split because B is a hexadecimal digit and would otherwise become
  // part of the escape.
  const char* bad[] = {"C:\\A*B",
                       "C:\\A?",
                       "C:\\A\x01"
                       "B",
                       "C:\\A|B",
                       "C:\\A<B>",
                       "C:\\...",
                       "C:\\A\"B"};
  for (const char* p : bad) {
    EXPECT_EQ(dos_create(p, 0), -DOS_E_FILE_NOT_FOUND) << p;
    EXPECT_EQ(dos_mkdir(p), -DOS_E_FILE_NOT_FOUND) << p;
  }
  // A single overlong name counts as a bad last name here, not as a path that is too long.
  EXPECT_EQ(dos_create("C:\\" + std::string(300, 'A'), 0), -DOS_E_FILE_NOT_FOUND);
  // The same bad characters in a directory part give path not found, since that part would have to
  // exist already.
  EXPECT_EQ(dos_create("C:\\A*B\\C", 0), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_create("C:\\..\\X", 0), -DOS_E_PATH_NOT_FOUND);
  EXPECT_EQ(dos_create("Q:\\X", 0), -DOS_E_INVALID_DRIVE);
  EXPECT_TRUE(t.names().empty());
  // A Cyrillic name typed in code page 866 is made in UTF-8.
  int h = dos_create(utf8_to_cp866("C:\\Файл.txt"), 0x20, DOS_NAME_TYPED);
  ASSERT_GE(h, 5);
  dos_close(h);
  // With DOS_NAME_TYPED the case is kept as well, so the host name is not folded to upper case.
  EXPECT_EQ(t.names(), std::set<std::string>{"Файл.txt"});
}

TEST_F(FilesTest, HandlesRunOut) {
  t.file("F");
  std::vector<int> hs;
  int h;
  while ((h = dos_open("C:\\F", DOS_OPEN_READ)) >= 0) hs.push_back(h);
  // The loop ends with the first negative result still in h, and that must be the error for a full
  // table.
  EXPECT_EQ(h, -DOS_E_TOO_MANY_OPEN);
  EXPECT_GE(hs.size(), 20u);
  // This frees every handle at once. The old numbers become invalid and the table can be filled
  // again, which later tests in the same process depend on.
  dos_close_all();
  EXPECT_EQ(dos_close(hs[0]), -DOS_E_INVALID_HANDLE);
  EXPECT_GE(dos_open("C:\\F", DOS_OPEN_READ), 5);
  dos_close_all();
}

// A directory resolved a moment ago is looked at again before its names are trusted.
TEST_F(FilesTest, PathsFollowDirectoriesChangedSinceTheyWereResolved) {
  // The handle is closed straight away, so that the repeated probes below leave nothing open.
  auto open_read = [](const char* path) {
    int h = dos_open(path, DOS_OPEN_READ);
    if (h >= 0) dos_close(h);
    return h >= 0;
  };
  t.dir("A");
  t.dir("A/Long Directory");
  t.file("A/Long Directory/f.txt", "one");
  const auto alias = aliases_in("C:\\A")["Long Directory"];
  const std::string path = "C:\\A\\" + alias + "\\F.TXT";
  // This first open has the path resolved while it is still valid, so the later probes would show
  // any use of an outdated result.
  ASSERT_TRUE(open_read(path.c_str()));
  // Moved away on the host, another directory in its place without the file.
  ASSERT_EQ(rename(t.path("A").c_str(), t.path("B").c_str()), 0);
  // The old path exists again up to A, but the new directory is empty. A remembered listing of the
  // old one would wrongly find the file.
  t.dir("A");
  EXPECT_FALSE(open_read(path.c_str()));
  EXPECT_TRUE(open_read(("C:\\B\\" + alias + "\\F.TXT").c_str()));
  // Renamed here: the old path is gone at once, the new one works.
  ASSERT_EQ(dos_rename("C:\\B", "C:\\NEW"), 0);
  EXPECT_FALSE(open_read(("C:\\B\\" + alias + "\\F.TXT").c_str()));
  EXPECT_TRUE(open_read(("C:\\NEW\\" + alias + "\\F.TXT").c_str()));
  // A directory turned into a file.
  ASSERT_EQ(std::system(("rm -rf '" + t.path("NEW") + "' && touch '" + t.path("NEW") + "'").c_str()), 0);
  // The middle of the path is now a plain file, so nothing below it may be found.
  EXPECT_FALSE(open_read(("C:\\NEW\\" + alias + "\\F.TXT").c_str()));
}

namespace {

// What a link's target is: mode, stored attributes and contents.
struct Outside {
  mode_t mode;
  std::string xattr, content;
  // The defaulted comparison covers all the members, so one check per target notices a change of
  // mode, attribute or contents.
  bool operator==(const Outside&) const = default;
};

// stat follows links, and on failure the zeroed struct gives a mode of 0. Reading 64 bytes is
// enough for the short files used here, and the mask drops the file type and keeps the permission
// bits.
Outside outside_of(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  std::string content;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[64];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    content.assign(buf, n);
    std::fclose(f);
  }
  return {st.st_mode & 07777, xattr_of(path), content};
}

}  // namespace

TEST_F(FilesTest, ChangingCallsActOnALinkNeverOnItsTarget) {
  TempTree out, cache;
  out.file("ro.txt", "read-only outside", 0444);
  out.file("rw.txt", "writable outside", 0644);
  // The target carries a stored attribute, so that a call which follows the link would change
  // something visible.
  setxattr(out.path("rw.txt").c_str(), "user.DOSATTRIB", "0x20", 4, 0);
  out.dir("dir");
  out.file("dir/in.txt", "inside");
  setenv("XDG_CACHE_HOME", cache.root().c_str(), 1);
  map_c(t);
  std::string cache_file;
  ASSERT_EQ(dos_host_path("C:\\TREEINFO.QXD", cache_file), 0);
  cache.dir("qx");
  // A cache directory that others may write to is refused, so it is made private whatever the
  // umask was.
  chmod(cache.path("qx").c_str(), 0700);

  struct Case {
    const char* what;
    const char* link;    // host name of the link in C:\ (or "cache")
    const char* target;  // in the outside tree
    // The call receives the DOS path of the link and returns 0, a negative error or an open
    // handle.
    std::function<int(const std::string&)> call;
    int want;
    bool link_stays;
  };
  // Passes a failed create through, and otherwise returns the result of the close, where the new
  // file takes the link's place.
  auto write_new = [](int h) {
    if (h < 0) return h;
    dos_write(h, "new", 3);
    return dos_close(h);
  };
  // Changing attributes through a link is refused, unless they are already what is asked for. A
  // create that is closed puts a real file where the link was, and one that is discarded leaves
  // the link. Delete, remove and rename act on the link itself, and a cache file that is a link
  // may be replaced or dropped but not read.
  const Case cases[] = {
      {"clear read-only", "lnk", "ro.txt", [](auto& p) { return dos_set_attr(p, DOS_A_ARCHIVE); },
       -DOS_E_ACCESS_DENIED, true},
      {"set system", "lnk", "rw.txt", [](auto& p) { return dos_set_attr(p, DOS_A_SYSTEM); },
       -DOS_E_ACCESS_DENIED, true},
      {"clear hidden of a dot link", ".dot", "rw.txt", [](auto& p) { return dos_set_attr(p, 0); },
       -DOS_E_ACCESS_DENIED, true},
      {"attributes it already shows", "lnk", "rw.txt",
       [](auto& p) { return dos_set_attr(p, DOS_A_ARCHIVE); }, 0, true},
      {"create over it", "lnk", "rw.txt",
       [&](auto& p) { return write_new(dos_create(p, DOS_A_ARCHIVE)); }, 0, false},
      {"create over it, given up", "lnk", "rw.txt",
       [](auto& p) {
         int h = dos_create(p, DOS_A_ARCHIVE);
         if (h >= 0) dos_write(h, "partial", 7);
         return h < 0 ? h : dos_discard(h);
       },
       0, true},
      {"delete", "lnk", "ro.txt", [](auto& p) { return dos_delete(p); }, 0, false},
      {"remove a directory link", "dlnk", "dir", [](auto& p) { return dos_rmdir(p); }, 0, false},
      {"rename", "lnk", "rw.txt", [](auto& p) { return dos_rename(p, "C:\\MOVED"); }, 0, false},
      {"tree cache written", "cache", "rw.txt",
       [&](auto& p) { return write_new(dos_create(p, DOS_A_SYSTEM)); }, 0, false},
      {"tree cache attributes", "cache", "ro.txt", [](auto& p) { return dos_set_attr(p, 0); },
       -DOS_E_ACCESS_DENIED, true},
      {"tree cache read", "cache", "rw.txt",
       [](auto& p) { return dos_open(p, DOS_OPEN_READ); }, -DOS_E_ACCESS_DENIED, true},
      {"tree cache dropped", "cache", "rw.txt", [](auto& p) { return dos_delete(p); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool in_cache = std::string_view(c.link) == "cache";
    const std::string link = in_cache ? cache_file : t.path(c.link);
    // An earlier case may have left a link or a new file under this name, and the rename case
    // leaves MOVED. Either would make the next symlink or rename fail.
    unlink(link.c_str());
    unlink(t.path("MOVED").c_str());
    ASSERT_EQ(symlink(out.path(c.target).c_str(), link.c_str()), 0);
    map_c(t);
    // The DOS name depends on the link: the cache has its fixed name, the dot name needs its
    // generated alias, and plain names only need upper case.
    const std::string dos = in_cache ? "C:\\TREEINFO.QXD"
                                     : "C:\\" + (std::string_view(c.link) == ".dot"
                                                     ? short_name_alias(".dot", 0)
                                                     : cp866_upper(c.link));
    const Outside before[] = {outside_of(out.path("ro.txt")), outside_of(out.path("rw.txt"))};
    int r = c.call(dos);
    // A handle here means that an open went through. It is closed so that it does not leak, and
    // counted as 0, which fails a case that expected a refusal.
    if (r >= 5) dos_close(r);
    EXPECT_EQ(r >= 5 ? 0 : r, c.want);
    EXPECT_EQ(outside_of(out.path("ro.txt")), before[0]);
    EXPECT_EQ(outside_of(out.path("rw.txt")), before[1]);
    EXPECT_EQ(out.read("dir/in.txt"), "inside");
    struct stat st;
    // lstat looks at the link itself, where stat would report on the target.
    const bool is_link = lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    EXPECT_EQ(is_link, c.link_stays);
    unlink(link.c_str());
  }
  // The three names are ro.txt, rw.txt and dir. A temporary file written next to a target and left
  // there would make a fourth.
  EXPECT_EQ(out.names().size(), 3u) << "nothing was made beside the targets";
  unsetenv("XDG_CACHE_HOME");
}

TEST_F(FilesTest, ACreateReplacesAFileOnlyWhenClosedAndAClosedFileIsKnownToBeThere) {
  t.file("OLD.TXT", "old contents");
  // The target exists, so the new contents are collected in a separate file until the close.
  // Discarding it must leave both the old contents and no extra name, as the count shows.
  int h = dos_create("C:\\OLD.TXT", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  dos_write(h, "new", 3);
  EXPECT_EQ(t.read("OLD.TXT"), "old contents") << "written beside it";
  EXPECT_EQ(dos_discard(h), 0);
  EXPECT_EQ(t.read("OLD.TXT"), "old contents");
  EXPECT_EQ(t.names().size(), 1u);
  // An unusual mode is chosen so that it cannot be mistaken for the default of a new file.
  chmod(t.path("OLD.TXT").c_str(), 0740);
  h = dos_create("C:\\OLD.TXT", DOS_A_ARCHIVE);
  dos_write(h, "new", 3);
  EXPECT_EQ(dos_commit(h), 0);
  EXPECT_EQ(dos_close(h), 0);
  EXPECT_EQ(t.read("OLD.TXT"), "new");
  EXPECT_EQ(t.names().size(), 1u);
  struct stat st;
  ASSERT_EQ(stat(t.path("OLD.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0740u) << "the permissions it had";

  // The directory removed while the file was written: the close says so.
  t.dir("SUB");
  h = dos_create("C:\\SUB\\NEW.TXT", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  unlink(t.path("SUB/NEW.TXT").c_str());
  // rmdir works only on an empty directory, so the file is unlinked first. The open handle
  // outlives the name, and it is the close that has to report the loss.
  rmdir(t.path("SUB").c_str());
  dos_write(h, "lost", 4);
  EXPECT_EQ(dos_close(h), -DOS_E_PATH_NOT_FOUND);
  // Replaced by another file meanwhile: that one is not the copy, and is not removed either.
  h = dos_create("C:\\THERE.TXT", DOS_A_ARCHIVE);
  ASSERT_GE(h, 5);
  // The name exists again at the close, so checking the name alone is not enough. It has to be the
  // same file that was created.
  unlink(t.path("THERE.TXT").c_str());
  t.file("THERE.TXT", "someone else's");
  EXPECT_EQ(dos_close(h), -DOS_E_PATH_NOT_FOUND);
  h = dos_create("C:\\OTHER.TXT", DOS_A_ARCHIVE, DOS_NAME_KNOWN, true);
  ASSERT_GE(h, 5);
  unlink(t.path("OTHER.TXT").c_str());
  t.file("OTHER.TXT", "someone else's");
  // Discarding succeeds, but it must not delete by name, since the name now belongs to another
  // file.
  EXPECT_EQ(dos_discard(h), 0);
  EXPECT_EQ(t.read("OTHER.TXT"), "someone else's");
}

TEST_F(FilesTest, TheTreeCacheIsKeptOnlyInTheUsersOwnDirectory) {
  TempTree cache;
  const char* home = std::getenv("HOME");
  // The text is copied before unsetenv, because the pointer from getenv need not stay valid after
  // the environment changes.
  const std::string saved_home = home ? home : "";
  unsetenv("XDG_CACHE_HOME");
  unsetenv("HOME");
  map_c(t);
  EXPECT_EQ(dos_create("C:\\TREEINFO.QXD", DOS_A_SYSTEM), -DOS_E_ACCESS_DENIED)
      << "no shared place to fall back on";
  setenv("XDG_CACHE_HOME", cache.root().c_str(), 1);
  cache.dir("qx");
  // chmod is used because it sets the mode exactly, whatever the umask is.
  chmod(cache.path("qx").c_str(), 0777);
  map_c(t);
  EXPECT_EQ(dos_create("C:\\TREEINFO.QXD", DOS_A_SYSTEM), -DOS_E_ACCESS_DENIED)
      << "anyone may write there";
  EXPECT_TRUE(cache.names("qx").empty());
  // The drive is not mapped again after this, so the create that follows has to look at the
  // directory's current mode.
  chmod(cache.path("qx").c_str(), 0700);
  int h = dos_create("C:\\TREEINFO.QXD", DOS_A_SYSTEM);
  EXPECT_GE(h, 5);
  dos_close(h);
  EXPECT_EQ(cache.names("qx").size(), 1u);
  // HOME is put back for the tests that run later in this process. It is set only if it had a
  // value before.
  if (!saved_home.empty()) setenv("HOME", saved_home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
}

// Root writes anywhere; a directory without write bits still takes no new file, and none is
// left behind in it. The name table of the directory stays right either way.
TEST_F(FilesTest, ADirectoryWithoutWriteBitsTakesNoNewFile) {
  t.dir("RO");
  // Counts the entries that DOS lists in the directory, leaving out "." and "..", which start with
  // a dot.
  auto listed = [] {
    int n = 0;
    DosFind f;
    for (int r = dos_find_first("C:\\RO\\*.*", DOS_A_ALL, f); r == 0; r = dos_find_next(f))
      n += f.name[0] != '.';
    return n;
  };
  struct Case {
    const char* what;
    mode_t mode;
    bool made;
  } cases[] = {{"read-only", 0555, false}, {"writable", 0755, true}};
  // The read-only case comes first, so the count of 0 at the start of the writable case also
  // proves that nothing was left behind.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    chmod(t.path("RO").c_str(), k.mode);
    ASSERT_EQ(listed(), 0);  // the table of the directory is cached
    const int h = dos_create("C:\\RO\\NEW.TXT", DOS_A_ARCHIVE);
    if (k.made) {
      ASSERT_GE(h, 5);
      EXPECT_EQ(dos_close(h), 0);
      // The directory was listed before the create, so the cached table has to have taken in the
      // new name.
      EXPECT_EQ(listed(), 1);
    } else {
      EXPECT_EQ(h, -DOS_E_ACCESS_DENIED);
      EXPECT_FALSE(t.exists("RO/NEW.TXT"));
      // Asking by DOS name shows that the refused create left no entry in the cached table, which
      // the host check above cannot tell.
      EXPECT_EQ(dos_get_attr("C:\\RO\\NEW.TXT"), -DOS_E_FILE_NOT_FOUND);
    }
  }
}

// Enter runs what the host can run: an execute bit and a "#!" line or an ELF header.
TEST_F(FilesTest, WhatTheHostCanRun) {
  // The literal is split after \x7f because E is a hexadecimal digit and would be read as part of
  // the escape.
  const std::string elf("\x7f" "ELF\x02\x01\x01", 7);
  struct Case {
    const char* name;
    std::string content;
    int mode;
    bool runnable;
  };
  // Both conditions are needed: noexec.sh has the right first line but no execute bit, while
  // photo.jpg and notes have the bit but the wrong start. The empty file and the single "#" are
  // too short to hold a mark.
  const Case cases[] = {
      {"configure", "#!/bin/sh\necho hi\n", 0755, true},
      {"gradlew", "#! /usr/bin/env sh\n", 0700, true},
      {"tool", elf, 0755, true},
      {"noexec.sh", "#!/bin/sh\n", 0644, false},
      {"photo.jpg", "\xff\xd8\xff\xe0 data", 0755, false},
      {"notes", "plain text\n", 0755, false},
      {"empty", "", 0755, false},
      {"one", "#", 0755, false},
  };
  for (const Case& c : cases) t.file(c.name, c.content, c.mode);
  t.dir("dir");
  // The FIFO has execute bits, so it has to be ruled out by its type. Opening it to look at the
  // first bytes could wait forever.
  ASSERT_EQ(mkfifo(t.path("fifo").c_str(), 0755), 0);
  // Some of the host names do not fit the DOS form, so each is looked up by its alias. A name
  // missing from the map makes at() throw and fails the test.
  const auto names = aliases_in("C:");
  for (const Case& c : cases)
    EXPECT_EQ(dos_host_runnable("C:\\" + names.at(c.name)), c.runnable) << c.name;
  for (const char* other : {"C:\\DIR", "C:\\FIFO", "C:\\MISSING", "C:\\"})
    EXPECT_FALSE(dos_host_runnable(other)) << other;
}
