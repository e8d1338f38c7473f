// Short names of real host names, their stability, and copying that keeps host names.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cp866.h"
#include "dos.h"
#include "dos_test_tree.h"
#include "short_names.h"

namespace {

// '?' in the expected form stands for one hash character.
bool matches(std::string_view alias, std::string_view want) {
  if (alias.size() != want.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    bool hash = (alias[i] >= '0' && alias[i] <= '9') || (alias[i] >= 'A' && alias[i] <= 'Z');
    if (want[i] == '?' ? !hash : want[i] != alias[i]) return false;
  }
  return true;
}

struct NameCase {
  const char* host;
  std::string want;  // code page 866
};

const std::vector<NameCase>& name_cases() {
  static const std::vector<NameCase> cases = {
      {"NOTES.TXT", "NOTES.TXT"},
      {"lower.c", "LOWER.C"},
      {"Mixed.Bat", "MIXED.BAT"},
      {"A long file name.document", "ALONG~??.DOC"},
      {"with space.txt", "WITHS~??.TXT"},
      {"two..dots.txt", "TWODO~??.TXT"},
      {"archive.tar.gz", "ARCHI~??.GZ"},
      {".bashrc", "BASHR~??"},
      {".x", "X~??"},
      {"noextension_long", "NOEXT~??"},
      {"a+b=c.txt", "A_B_C~??.TXT"},
      {"page.html", "PAGE~??.HTM"},
      {"trailing.", "TRAIL~??"},
      {"Привет.txt", utf8_to_cp866("ПРИВЕТ.TXT")},
      {"очень длинное имя.doc", utf8_to_cp866("ОЧЕНЬ~??.DOC")},
      {"日本語.txt", "___~??.TXT"},
      {"Über.txt", "_BER~??.TXT"},
      {"FOO~12.TXT", "FOO~12.TXT"},
      {"bad\xff"
       "name.txt",
       "BAD_N~??.TXT"},  // not UTF-8
      {"it's $(here).sh", "IT_S_~??.SH"},
  };
  return cases;
}

}  // namespace

TEST(ShortNames, TableOfHostNames) {
  TempTree t;
  for (auto& c : name_cases()) t.file(c.host);
  t.file("README");
  t.file("readme");
  map_c(t);
  auto got = aliases_in("C:");
  std::set<std::string> seen;
  for (auto& [host, alias] : got) {
    EXPECT_TRUE(dos_valid_83(alias)) << host << " -> " << alias;
    EXPECT_TRUE(seen.insert(alias).second) << "duplicate " << alias;
    EXPECT_EQ(cp866_upper(alias), alias) << "not in capitals: " << alias;
  }
  for (auto& c : name_cases())
    EXPECT_TRUE(matches(got[c.host], c.want)) << c.host << " -> " << got[c.host];
  // One of the case twins keeps the name, the other gets an alias.
  EXPECT_EQ(got["README"], "README");
  EXPECT_TRUE(matches(got["readme"], "READM~??")) << got["readme"];
  EXPECT_EQ(got.size(), name_cases().size() + 2);
}

TEST(ShortNames, StableWhenOtherFilesAreAdded) {
  TempTree t;
  for (auto& c : name_cases()) t.file(c.host);
  t.file("README");
  t.file("readme");
  map_c(t);
  const auto before = aliases_in("C:");
  for (int i = 0; i < 60; ++i) t.file("A long file name " + std::to_string(i) + ".document");
  t.file("readme.txt");
  t.file("Readme");
  t.file("archive.tar.bz2");
  // Read again with the tables kept, and with everything forgotten (a new run of the program).
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) map_c(t);
    auto after = aliases_in("C:");
    for (auto& [host, alias] : before) EXPECT_EQ(after[host], alias) << host << " pass " << pass;
    std::set<std::string> unique;
    for (auto& [host, alias] : after) unique.insert(alias);
    EXPECT_EQ(unique.size(), after.size());
  }
}

TEST(ShortNames, AliasDependsOnlyOnTheHostName) {
  EXPECT_EQ(short_name_alias("A long file name.document", 0),
            short_name_alias("A long file name.document", 0));
  EXPECT_NE(short_name_alias("A long file name.document", 0),
            short_name_alias("A long file name.documents", 0));
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(dos_valid_83(short_name_alias("x y z.tar.gz", k)));
  EXPECT_TRUE(matches(short_name_alias("x y z.tar.gz", 1), "XYZT~???.GZ"));
}

// A host name that is an 8.3 name itself, at the limits of its two fields.
TEST(ShortNames, DirectFormsAtTheLimits) {
  const struct {
    const char* host;
    std::string want;  // "" when the name has none
  } cases[] = {
      {"ok.txt", "OK.TXT"},       {"12345678.123", "12345678.123"}, {"123456789", ""},
      {"12345678", "12345678"},   {"a.1234", ""},                   {"a.", ""},
      {".abc", ""},               {"a.b.c", ""},                    {"not valid.txt", ""},
      {"a+b", ""},                {"x~1.{}", "X~1.{}"},             {"A", "A"},
      {"Ёлка.txt", utf8_to_cp866("ЁЛКА.TXT")}, {"ёлочка123.txt", ""},  // 9 characters
      {"日本.txt", ""},           {"bad\xff.txt", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(short_name_direct(c.host), c.want) << c.host;
    char form[13];
    EXPECT_EQ(std::string(form, short_name_direct(c.host, form)), c.want) << c.host;
  }
}

TEST(ShortNames, LookupByShortNameOrHostName) {
  TempTree t;
  t.file("Long name.txt", "x");
  map_c(t);
  std::string alias = find_all("C:\\*.*", 0);
  ASSERT_TRUE(matches(alias, "LONGN~??.TXT")) << alias;
  EXPECT_EQ(dos_get_attr("C:\\" + alias), DOS_A_ARCHIVE);
  EXPECT_EQ(dos_get_attr("c:\\" + cp866_upper(alias)), DOS_A_ARCHIVE);
  EXPECT_EQ(dos_get_attr("C:\\Long name.txt"), DOS_A_ARCHIVE);
  EXPECT_EQ(dos_get_attr("C:\\long name.txt"), -DOS_E_FILE_NOT_FOUND);
}

namespace {

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c += 32;
  return s;
}

// Copies a directory the way the file panels do: names as find gives them, files in small
// letters and directories in capitals, through handles.
void copy_tree(const std::string& from, const std::string& to) {
  DosFind f;
  std::vector<DosFind> found;
  for (int r = dos_find_first(from + "\\*.*", DOS_A_ALL, f); r == 0; r = dos_find_next(f))
    if (f.name[0] != '.') found.push_back(f);
  for (auto& e : found) {
    std::string src = from + "\\" + e.name;
    if (e.attr & DOS_A_DIR) {
      char dst[80];
      std::snprintf(dst, sizeof dst, "%s\\%s", to.c_str(), e.name);
      ASSERT_EQ(dos_mkdir_copy(dst, sizeof dst, src), 0) << dst;
      copy_tree(src, dst);
      continue;
    }
    char dst[80];
    std::snprintf(dst, sizeof dst, "%s\\%s", to.c_str(), lower(e.name).c_str());
    int in = dos_open(src, DOS_OPEN_READ);
    ASSERT_GE(in, 5) << src;
    int out = dos_create_copy(dst, sizeof dst, in, e.attr);
    ASSERT_GE(out, 5) << dst;
    char buf[7];
    for (int n; (n = dos_read(in, buf, sizeof buf)) > 0;) ASSERT_EQ(dos_write(out, buf, n), n);
    uint16_t date, time;
    ASSERT_EQ(dos_get_file_time(in, date, time), 0);
    ASSERT_EQ(dos_set_file_time(out, date, time), 0);
    dos_close(in);
    dos_close(out);
  }
}

}  // namespace

TEST(ShortNames, CopyKeepsHostNames) {
  TempTree t;
  t.dir("src");
  t.dir("dst");
  const std::vector<std::string> files = {"A long file name.document",
                                          "with space.txt",
                                          "two..dots.txt",
                                          ".hidden rc",
                                          "README",
                                          "readme",
                                          "Mixed.Case.Name.tar.gz",
                                          "Привет мир.txt",
                                          "日本語.txt",
                                          "UPPER.TXT",
                                          "lower.txt",
                                          "MiXeD.TxT",
                                          "bad\xfe\xff bytes"};
  for (auto& n : files) t.file("src/" + n, "content of " + n);
  t.dir("src/Sub Directory");
  t.file("src/Sub Directory/Inner long name.text", "inner");
  t.dir("src/CAPS");
  t.file("src/CAPS/x", "x");
  // Alike names: in the target, a short name may stand for another of them, copied before.
  t.dir("src/ALIKE");
  for (int i = 0; i < 200; ++i) {
    t.file("src/ALIKE/Document number " + std::to_string(i) + ".text", std::to_string(i));
    if (i % 10 == 0) t.dir("src/ALIKE/Directory number " + std::to_string(i));
  }
  map_c(t);
  copy_tree("C:\\SRC", "C:\\DST");
  EXPECT_EQ(t.names("dst"), t.names("src"));
  EXPECT_EQ(t.names("dst/ALIKE"), t.names("src/ALIKE"));
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(t.read("dst/ALIKE/Document number " + std::to_string(i) + ".text"), std::to_string(i));
  EXPECT_EQ(t.names("dst/Sub Directory"), t.names("src/Sub Directory"));
  EXPECT_EQ(t.names("dst/CAPS"), t.names("src/CAPS"));
  for (auto& n : files) EXPECT_EQ(t.read("dst/" + n), "content of " + n) << n;
  struct stat a, b;
  ASSERT_EQ(stat(t.path("src/lower.txt").c_str(), &a), 0);
  ASSERT_EQ(stat(t.path("dst/lower.txt").c_str(), &b), 0);
  EXPECT_EQ(a.st_mtime / 2, b.st_mtime / 2);
}

// Someone else makes the file just before the copy does, unseen by the target's table; in the
// target the short name the copy would take is a file of its own.
TEST(ShortNames, CopyMeetingAFileMadeMeanwhileNamesThatFile) {
  TempTree t;
  t.dir("src");
  t.dir("dst");
  const std::string host = "Long name one.txt", alias = short_name_alias(host, 0);
  t.file("src/" + host, "copy");
  t.file("dst/" + alias, "keep");
  map_c(t);
  ASSERT_EQ(find_all("C:\\SRC\\*.*", 0), alias);
  ASSERT_EQ(find_all("C:\\DST\\*.*", 0), alias);
  t.file("dst/" + host, "theirs");
  name_table_touched(t.path("dst"));  // the change is missed, as when it fell in one tick
  int in = dos_open("C:\\SRC\\" + alias, DOS_OPEN_READ);
  ASSERT_GE(in, 5);
  char dst[80];
  std::snprintf(dst, sizeof dst, "C:\\DST\\%s", alias.c_str());
  EXPECT_EQ(dos_create_copy(dst, sizeof dst, in, 0x20), -DOS_E_FILE_EXISTS);
  dos_close(in);
  // The path given back is the file in the way, so an overwrite replaces that one only.
  int out = dos_create(dst, 0x20);
  ASSERT_GE(out, 5) << dst;
  EXPECT_EQ(dos_write(out, "copy", 4), 4);
  dos_close(out);
  EXPECT_EQ(t.read("dst/" + host), "copy");
  EXPECT_EQ(t.read("dst/" + alias), "keep");
}

TEST(ShortNames, TypedNamesAreCreatedAsTyped) {
  TempTree t;
  t.dir("a");
  t.dir("b");
  t.file("a/mynote.txt");
  map_c(t);
  ASSERT_EQ(find_all("C:\\A\\*.*", 0), "MYNOTE.TXT");  // remembered as "mynote.txt"
  int h = dos_create("C:\\B\\MyNote.TXT", 0x20, DOS_NAME_TYPED);
  ASSERT_GE(h, 5);
  dos_close(h);
  EXPECT_EQ(dos_mkdir("C:\\B\\New Folder", DOS_NAME_TYPED), 0);
  EXPECT_EQ(t.names("b"), (std::set<std::string>{"MyNote.TXT", "New Folder"}));
  // Without the typed flag the remembered host name is used.
  h = dos_create("C:\\A\\..\\MYNOTE.TXT", 0x20);
  ASSERT_GE(h, 5);
  dos_close(h);
  EXPECT_TRUE(t.exists("mynote.txt"));
}

TEST(ShortNames, RememberedNameTakenByAnotherEntryIsNotReused) {
  TempTree t;
  t.dir("a");
  t.dir("b");
  t.file("a/Long name.txt", "source");
  const std::string alias = short_name_alias("Long name.txt", 0);
  // In b a file literally named like the alias holds that short name, so b's "Long name.txt"
  // is seen under another one.
  t.file("b/" + alias, "");
  t.file("b/Long name.txt", "keep me");
  map_c(t);
  EXPECT_EQ(find_all("C:\\B\\*.*", 0).size(), 25u);
  EXPECT_EQ(find_all("C:\\A\\*.*", 0), alias);
  ASSERT_EQ(dos_delete("C:\\B\\" + alias), 0);
  // Creating the short name again must not reach b's "Long name.txt".
  int h = dos_create("C:\\B\\" + alias, 0x20);
  ASSERT_GE(h, 5);
  dos_close(h);
  EXPECT_EQ(t.names("b"), (std::set<std::string>{"Long name.txt", alias}));
  EXPECT_EQ(t.read("b/Long name.txt"), "keep me");
}

TEST(ShortNames, ManyAlikeNamesAllGetAliases) {
  // More names of one base and extension than two and three hash characters can tell apart.
  TempTree t;
  const int count = 50000;
  for (int i = 0; i < count; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "Document number %05d.text", i);
    t.file(name);
  }
  map_c(t);
  DosFind f;
  std::set<std::string> seen;
  for (int r = dos_find_first("C:\\*.*", 0, f); r == 0; r = dos_find_next(f)) {
    ASSERT_TRUE(dos_valid_83(f.name)) << f.name;
    ASSERT_TRUE(seen.insert(f.name).second) << f.name;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(count));
  EXPECT_TRUE(matches(short_name_alias("Document.text", 40), "D~??????.TEX"));
}
