// Command lines for the host shell: DOS names become host names, and no word of a file name
// is ever read as shell syntax.
#include <gtest/gtest.h>

#include <cstdio>

#include "cp866.h"
#include "dos.h"
#include "dos_test_tree.h"
#include "host_command.h"

namespace {

// Runs a host command line with /bin/sh in a directory; returns what it printed.
std::string sh_output(const std::string& dir, const std::string& command) {
  std::string full = "cd " + shell_quote(dir) + " && " + command;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return "<popen failed>";
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

const char* const kHostileNames[] = {
    "it's here.txt",
    "$(touch PWNED1).txt",
    "a;b&c|d.txt",
    "`touch PWNED2`.txt",
    "quote\"d.txt",
    "back\\slash.txt",
    "new\nline.txt",
    "  two  spaces",
    "star*.txt",
    "Привет мир.txt",
    "x'; touch PWNED3; echo '.txt",
    "$HOME",
    "-rf",
    "~user",
    "a b > c",
};

}  // namespace

TEST(CommandLine, HostileFileNamesArriveAsOneWord) {
  TempTree t;
  t.dir("SUB");
  for (const char* n : kHostileNames) {
    t.file(n);
    t.file(std::string("SUB/") + n);
  }
  map_c(t);
  auto aliases = aliases_in("C:");
  ASSERT_EQ(aliases.size(), std::size(kHostileNames) + 1);
  for (const char* n : kHostileNames) {
    const std::string alias = aliases[n];
    ASSERT_FALSE(alias.empty()) << n;
    // An 8.3 host name that the shell reads as syntax ($HOME, -rf, ~user) stays as typed when
    // typed bare, as any shell text; as a DOS path it is a host path like every other name.
    const bool shell_text = alias[0] == '-' || alias[0] == '~' || alias.find('$') != alias.npos;
    const std::string in_sub = t.path("SUB/") + n;
    std::string line = "printf '[%s]\\n' C:\\SUB\\" + alias + " SUB\\" + alias;
    std::string want = "[" + in_sub + "]\n[" + in_sub + "]\n";
    if (shell_text) {
      EXPECT_EQ(host_command_line("echo " + alias), "echo " + alias);
    } else {
      line += " " + alias;
      want += std::string("[") + n + "]\n";
    }
    std::string host = host_command_line(line);
    EXPECT_EQ(sh_output(t.root(), host), want) << n << " as " << host;
  }
  for (const char* p : {"PWNED1", "PWNED2", "PWNED3"}) EXPECT_FALSE(t.exists(p)) << p;
}

TEST(CommandLine, WhatIsTranslatedAndWhatStaysAsTyped) {
  TempTree t;
  t.file("readme.txt");
  t.file("Long name.txt");
  t.file("my script.sh", "#!/bin/sh\n", 0755);
  t.file("plain.txt", "", 0644);
  t.dir("SUB");
  t.file("SUB/Inner file.txt");
  map_c(t);
  const std::string ln = aliases_in("C:")["Long name.txt"];
  const std::string sc = aliases_in("C:")["my script.sh"];
  const std::string in = aliases_in("C:\\SUB")["Inner file.txt"];
  const std::string q = "'" + t.root();
  struct {
    std::string line, want;
  } cases[] = {
      {"echo hello world", "echo hello world"},
      {"ls -la", "ls -la"},
      {"cat README.TXT", "cat readme.txt"},
      {"cat readme.txt", "cat readme.txt"},
      {"cat " + ln + "|wc -c", "cat 'Long name.txt'|wc -c"},
      {"cat " + ln + ";echo", "cat 'Long name.txt';echo"},
      {"cat <README.TXT >OUT", "cat <readme.txt >OUT"},
      {"cat '" + ln + "'", "cat '" + ln + "'"},
      {"cat \"" + ln + "\"", "cat \"" + ln + "\""},
      {"echo x\\ " + ln, "echo x\\ " + ln},
      {"echo # " + ln, "echo # " + ln},
      {sc + " arg", "'./my script.sh' arg"},
      {"PLAIN.TXT", "PLAIN.TXT"},
      {"README.TXT", "README.TXT"},
      {"cd C:\\SUB", "cd " + q + "/SUB'"},
      {"cat SUB\\" + in, "cat " + q + "/SUB/Inner file.txt'"},
      {"cat C:\\NOPE.TXT", "cat C:\\NOPE.TXT"},
      {"cat Q:\\X", "cat Q:\\X"},
      {"C:", "C:"},
      {"cat *.TXT", "cat *.TXT"},
      {"X=" + ln + " env", "X=" + ln + " env"},
      {"echo $(cat " + ln + ")", "echo $(cat 'Long name.txt')"},
      {"echo \"$(cat " + ln + ")\"", "echo \"$(cat " + ln + ")\""},
      {utf8_to_cp866("echo Привет"), "echo Привет"},
  };
  for (auto& c : cases) EXPECT_EQ(host_command_line(c.line), c.want) << c.line;
}

TEST(CommandLine, RelativeToTheCurrentDosDirectory) {
  TempTree t;
  t.dir("SUB");
  t.file("SUB/Inner file.txt");
  t.file("Top file.txt");
  map_c(t);
  const std::string in = aliases_in("C:\\SUB")["Inner file.txt"];
  const std::string top = aliases_in("C:")["Top file.txt"];
  ASSERT_EQ(dos_chdir("C:\\SUB"), 0);
  EXPECT_EQ(host_command_line("cat " + in), "cat 'Inner file.txt'");
  EXPECT_EQ(host_command_line("cat ..\\" + top), "cat '" + t.path("Top file.txt") + "'");
  EXPECT_EQ(host_command_line("cat " + top), "cat " + top);
}

TEST(CommandLine, ShellQuote) {
  EXPECT_EQ(shell_quote("plain-name_1.txt"), "plain-name_1.txt");
  EXPECT_EQ(shell_quote("/usr/bin"), "/usr/bin");
  EXPECT_EQ(shell_quote(""), "''");
  EXPECT_EQ(shell_quote("a b"), "'a b'");
  EXPECT_EQ(shell_quote("it's"), "'it'\\''s'");
  EXPECT_EQ(shell_quote("Привет"), "'Привет'");
}
