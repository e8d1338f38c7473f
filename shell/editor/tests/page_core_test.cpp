// The paging core on texts in memory: every row reached forward is reached backward, the last
// row is the one forward steps end on, and a search finds what a plain search finds.
#include "page_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows are named by the byte offset at which they start. Offset 0 is a row even in an empty text,
// and a negative result from next_row() ends the walk.
std::vector<int64_t> rows_forward(Pager& p) {
  std::vector<int64_t> rows{0};
  for (int64_t r = p.next_row(0); r >= 0; r = p.next_row(r)) rows.push_back(r);
  return rows;
}

struct Case {
  const char* name;
  std::string bytes;
  PageFormat format;
  std::vector<std::string> rows;
};

TEST(PageCore, RowsForwardBackwardAndLast) {
  // The fields are binary, the longest row and the tab width. The row limit counts bytes, not
  // columns: "a\tb" is 3 bytes and stays in one row, though the tab widens it to the 5 columns "a
  // b". Binary rows are 64 bytes whatever the limit says.
  const PageFormat text{false, 4, 4};
  const PageFormat binary{true, 4, 4};
  // Each text ends in one empty row, whether or not its last line has a line end. A line of
  // exactly 4 bytes gives one row, with no empty row before its line end, and 130 binary bytes
  // give rows of 64, 64 and 2.
  const std::vector<Case> cases = {
      {"empty", "", text, {""}},
      {"final line end", "ab\ncd\n", text, {"ab", "cd", ""}},
      {"no final line end", "ab\ncd", text, {"ab", "cd", ""}},
      {"CR LF and LF mixed", "ab\r\ncd\nef\r\n", text, {"ab", "cd", "ef", ""}},
      {"empty lines", "\n\n", text, {"", "", ""}},
      {"a long line cut in rows", "abcdefghij\nk", text, {"abcd", "efgh", "ij", "k", ""}},
      {"a line just max long", "abcd\nef", text, {"abcd", "ef", ""}},
      {"a cut line at the end", "abcdefgh", text, {"abcd", "efgh", ""}},
      {"tabs to the next stop", "a\tb\n", text, {"a   b", ""}},
      {"NUL and Ctrl-Z kept", std::string("a\0\x1a", 3), text, {std::string("a\0\x1a", 3), ""}},
      {"binary rows of 64", std::string(130, 'x'), binary,
       {std::string(64, 'x'), std::string(64, 'x'), "xx", ""}},
      {"binary, a whole last row", std::string(128, 'y'), binary,
       {std::string(64, 'y'), std::string(64, 'y'), ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryReader m(c.bytes);
    Pager p(m, c.format);
    const std::vector<int64_t> rows = rows_forward(p);
    // A wrong count stops here, since the loop below indexes the expected rows by the same number.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(p.row_text(rows[i]), c.rows[i]) << i;
      if (i > 0) {
        EXPECT_EQ(p.prev_row(rows[i]), rows[i - 1]) << i;
      }
    }
    // last_row() must land on the same offset as the walk from the start, so that jumping to the
    // end and stepping there agree.
    EXPECT_EQ(p.last_row(), rows.back());
    EXPECT_FALSE(p.failed());
  }
}

TEST(PageCore, BackwardStepsStopAtTheLookLimit) {
  // A line longer than the look back: rows from the limit on, never a scan of the whole line.
  const std::string text = std::string(3 * kPageBackLimit, 'z') + "\nend";
  MemoryReader m(text);
  Pager p(m, PageFormat{false, 2047, 8});
  const int64_t last = p.last_row();
  EXPECT_EQ(p.row_text(last), "");
  const int64_t end = p.prev_row(last);
  EXPECT_EQ(p.row_text(end), "end");
  const int64_t before = p.prev_row(end);
  // end - 1 is the offset of the line end after the z's, so the row has to start at most
  // kPageBackLimit bytes before it.
  EXPECT_GE(before, end - 1 - kPageBackLimit);
  EXPECT_EQ(p.row_text(before).find_first_not_of('z'), std::string::npos);
}

TEST(PageCore, FindMatchesAPlainSearch) {
  // Three megabytes, so that matches fall on the reads' seams.
  std::string text;
  while (text.size() < 3u << 20) text += "lorem ipsum dolor\n";
  // The first match has three bytes on each side of the 1 MiB mark, the second only its first byte
  // before the 2 MiB mark, and the third lies in the last line. The replaced pieces are as long as
  // "Needle", so the offsets stay right.
  const std::vector<size_t> at = {(1u << 20) - 3, (2u << 20) - 1, text.size() - 12};
  for (size_t a : at) text.replace(a, 6, "Needle");
  MemoryReader m(text);
  Pager p(m, PageFormat{});
  struct Find {
    const char* needle;
    int64_t from;
    bool whole, match_case;
    int64_t want;
  };
  // A search goes on from one byte past the last match, or it would find the same one again.
  // "orem" as a whole word fails because it occurs only inside "lorem", and "EE" matches one byte
  // into "Needle".
  const Find finds[] = {
      {"Needle", 0, false, true, static_cast<int64_t>(at[0])},
      {"needle", static_cast<int64_t>(at[0]) + 1, false, false, static_cast<int64_t>(at[1])},
      {"needle", static_cast<int64_t>(at[1]) + 1, false, true, -1},
      {"NEEDLE", static_cast<int64_t>(at[1]) + 1, false, false, static_cast<int64_t>(at[2])},
      {"lorem", 0, true, true, 0},
      {"orem", 0, true, true, -1},
      {"absent", 0, false, false, -1},
      {"N", 0, false, true, static_cast<int64_t>(at[0])},
      {"EE", 0, false, false, static_cast<int64_t>(at[0]) + 1},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.needle);
    EXPECT_EQ(p.find(f.from, f.needle, f.whole, f.match_case), f.want);
  }
}

// A CR without an LF makes a file binary, even as its last byte, and so does a line of 3000
// against the limit of 2047. A NUL does not; that text is built with its length of 14, as it would
// otherwise end at the NUL.
TEST(PageCore, BinaryJudgedByTheHead) {
  const struct {
    std::string bytes;
    bool binary;
  } cases[] = {
      {"plain\r\ntext\n", false},
      {"a lone\rCR", true},
      {"ends in CR\r", true},
      {std::string(3000, 'a') + "\n", true},
      {std::string("NUL \0 is text\n", 14), false},
  };
  for (const auto& c : cases) {
    MemoryReader m(c.bytes);
    EXPECT_EQ(page_looks_binary(m, 2047), c.binary) << c.bytes.substr(0, 20);
  }
}

}  // namespace
