// The line store at its limits: a full store, freed room used again, and texts of more lines
// and bytes than 16-bit line numbers and one-byte block numbers can reach.
#include "editor_fixture.h"
#include "editor_internal.h"

namespace {

// A bound the tests can reach: 255 blocks, about 4 MB.
constexpr uint32_t kSmallStore = 255;

class StoreTest : public EditorTest {
 protected:
  Editor e;
  void SetUp() override {
    EditorTest::SetUp();
    store_set_block_limit(kSmallStore);
    e.ctx = &ctx;
    e.s.max_line_length = kEditDefaultLineLength;
    e.s.tab_size = kEditDefaultTab;
    e.s.line_buffer = new char[line_buffer_size(e.s.max_line_length)];
    ASSERT_TRUE(text_start(e));
  }
  void TearDown() override {
    clipboard_free(e);
    delete[] e.s.line_buffer;
    store_release(e);
    EditorTest::TearDown();
  }
  // Lines of n characters in front of the final line until the store is full.
  int fill(int n) {
    const std::string text(n, 'x');
    int count = 0;
    while (!line_insert(e, e.current(), text.data(), n).none()) ++count;
    return count;
  }
};

TEST_F(StoreTest, AFullStoreKeepsTheLineThatCouldNotBeStored) {
  const int lines = fill(60);
  EXPECT_EQ(e.s.block_count, kSmallStore);
  EXPECT_GT(lines, 9000);
  go_to_line(e, 5);
  load_current(e);
  std::memcpy(buf_text(e) + 60, "more", 4);
  buf_set_length(e, 64);
  e.s.modified |= 1;
  const int count = e.s.line_count;
  EXPECT_FALSE(store_current(e));
  EXPECT_EQ(e.s.line_count, count);
  EXPECT_EQ(node_length(e, e.current()), 60);
  EXPECT_EQ(buf_length(e), 64);  // the user's text is still in the buffer
  // Shorter fits in the old node's place.
  buf_set_length(e, 30);
  EXPECT_TRUE(store_current(e));
  EXPECT_EQ(node_length(e, e.current()), 30);
}

TEST_F(StoreTest, FreedNodesJoinTheirNeighboursAgain) {
  const int lines = fill(100);
  // Take every line out again in an order that frees neighbours apart first.
  for (int pass = 0; pass < 2; ++pass) {
    LineRef r = first_line(e);
    for (int i = 0; !is_tail(e, node_next(e, r)); ++i) {
      const LineRef next = node_next(e, r);
      if (pass == 1 || i % 2 == 0) line_unlink(e, r);
      r = next;
    }
  }
  EXPECT_EQ(e.s.line_count, 1);
  // The space is whole again: as many lines fit as before.
  EXPECT_EQ(fill(100), lines);
}

TEST_F(EditorTest, AMegabyteLogLoadsAndSavesAsItWas) {
  std::string log;
  for (int i = 0; log.size() < (1u << 20); ++i)
    log += "2026-12-26 02:44:" + std::to_string(i % 60) + " line " + std::to_string(i) + std::string(50, '.') + "\n";
  write("app.log", log);
  ASSERT_EQ(edit("app.log"), ED_KEY);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_TRUE(read("app.log") == log);
}

TEST_F(EditorTest, ATextTooBigForTheStoreIsOutOfMemory) {
  store_set_block_limit(kSmallStore);
  std::string big;
  // Lines of 250 characters, a hundred more than the store holds.
  const int lines = kSmallStore * (kBlockSize - kBlockHeader) / (kNodeHeader + 251) + 100;
  for (int i = 0; i < lines; ++i) big += std::string(250, 'a' + i % 26) + "\r\n";
  write("big.txt", big);
  EXPECT_EQ(edit("big.txt"), ED_NO_MEMORY);
  EXPECT_EQ(read("big.txt"), big);
  EXPECT_EQ(ctx.saved_state.line_count, 1);  // an empty text to go on with
}

TEST_F(EditorTest, AFileLargerThanTheWholeStoreIsRefusedUnread) {
  // Sparse, 5 GiB: read, it would take minutes and the host's memory.
  write("huge.txt", "");
  fs::resize_file(root / "huge.txt", 5ull << 30);
  EXPECT_EQ(edit("huge.txt"), ED_NO_MEMORY);
  EXPECT_EQ(fs::file_size(root / "huge.txt"), 5ull << 30);
}

TEST_F(EditorTest, TooManyEmptyLinesForTheStoreIsOutOfMemory) {
  store_set_block_limit(kSmallStore);
  // Each empty line is a whole node: the bound counts them, not the file's bytes.
  const std::string many(kSmallStore * (kBlockSize - kBlockHeader) / (kNodeHeader + 1) + 100, '\n');
  write("many.txt", many);
  EXPECT_EQ(edit("many.txt"), ED_NO_MEMORY);
  EXPECT_EQ(read("many.txt"), many);
}

// 300,000 lines and 21 MB: past 16-bit line numbers and the old 255 blocks. Loaded, saved
// unedited byte for byte, then edited at its last line through the full-screen editor, whose
// status shows the six-digit numbers.
TEST_F(EditorTest, ATextOfMillionsOfBytesAndHundredsOfThousandsOfLines) {
  constexpr int kLines = 300000;
  std::string text;
  text.reserve(kLines * 82);
  for (int i = 0; i < kLines; ++i)
    text += "line " + std::to_string(i) + (i % 7 == 0 ? "\r\n" : " " + std::string(70, 'a' + i % 26) + "\n");
  ASSERT_GT(text.size(), 20u << 20);
  write("big.txt", text);
  ASSERT_EQ(edit("big.txt"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.line_count, kLines + 1);
  EXPECT_GT(ctx.saved_state.block_count, 255u);
  ASSERT_EQ(save(), ED_KEY);
  EXPECT_TRUE(read("big.txt") == text);
  end_edit();

  then_keys({K_END}, SH_CTRL);
  then([] { EXPECT_EQ(hl_text(1, 57, 23), " \xba 300001 \xb3 300001:1   "); });
  then_keys({K_UP, K_END});
  then([] { hl_type("!"); });
  then([] { EXPECT_EQ(hl_text(1, 57, 23), " \xba 300001 \xb3 300000:13  "); });
  then_keys({K_F2, K_F10});
  run_text_editor(dos("big.txt").c_str(), 0, nullptr);
  drop_steps();
  const std::string want = text.substr(0, text.size() - 2) + "!\r\n";  // the last line ends in CR LF
  EXPECT_TRUE(read("big.txt") == want);
}

}  // namespace
