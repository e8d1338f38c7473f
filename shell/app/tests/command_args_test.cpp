// The program's command line: a table of argument lists and what each one asks for.
#include "command_args.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CommandArgs, WhatEachLineAsksFor) {
  struct Case {
    std::vector<std::string_view> args;
    int status;
    // Three flag places come first, then the directories and the file, parted by bars:
    // "---a||/tmp/f" is no help, no version, no hand-over, first directory a, no second one and
    // /tmp/f for --last-dir. In "----odd|--help|" the fourth dash belongs to the name -odd.
    const char* want;  // help/version/handover/dir1/dir2/last-dir, or the error
  };
  const Case cases[] = {
      {{}, 0, "---||"},
      {{"--help"}, 0, "H--||"},
      {{"-h"}, 0, "H--||"},
      {{"--version"}, 0, "-V-||"},
      {{"-V"}, 0, "-V-||"},
      {{"src"}, 0, "---src||"},
      {{"src", "/tmp"}, 0, "---src|/tmp|"},
      {{"--last-dir", "/tmp/f", "a"}, 0, "---a||/tmp/f"},
      {{"a", "--last-dir=/tmp/f"}, 0, "---a||/tmp/f"},
      {{"--", "-odd", "--help"}, 0, "----odd|--help|"},
      {{"-"}, 0, "----||"},
      // A starter's address comes first and alone; the rest is not looked at.
      {{"1A2B:0010", "-x"}, 0, "--1A2B:0010"},
      {{"-x"}, 2, "unknown option '-x'"},
      {{"--helpme"}, 2, "unknown option '--helpme'"},
      {{"--last-dir"}, 2, "option '--last-dir' needs a file name"},
      {{"--last-dir="}, 2, "option '--last-dir' needs a file name"},
      {{"a", "b", "c"}, 2, "at most two directories, one for each panel"},
      {{""}, 2, "an empty directory name"},
  };
  for (const Case& c : cases) {
    // A fresh result for each case, so no field set by an earlier command line can show up in a
    // later one.
    QxArgs a;
    const int status = parse_qx_args(c.args, a);
    std::string label;
    for (auto s : c.args) label += std::string(s) + " ";
    EXPECT_EQ(status, c.status) << label;
    std::string got;
    if (status != 0)
      got = a.error;
    else if (a.handover)
      got = "--" + a.handover_arg;
    else
      got = std::string(a.help ? "H" : "-") + (a.version ? "V" : "-") + "-" + a.dirs[0] + "|" +
            a.dirs[1] + "|" + a.last_dir_file;
    EXPECT_EQ(got, c.want) << label;
  }
}

TEST(CommandArgs, UsageNamesEveryOption) {
  const std::string usage = qx_usage_text();
  for (const char* option : {"--last-dir FILE", "--help", "--version", "DIR1 [DIR2]", "SEG:OFF"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  // Searching backwards from position 0 can only match at the start, so this tests that the text
  // begins with "qx "; anything else gives npos.
  EXPECT_EQ(qx_version_text().rfind("qx ", 0), 0u);
}
