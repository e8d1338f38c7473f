// The line store at its limits: a full store, the 16-bit line count.
#include "editor_fixture.h"
#include "editor_internal.h"

namespace {

class StoreTest : public EditorTest {
 protected:
  Editor e;
  void SetUp() override {
    EditorTest::SetUp();
    e.ctx = &ctx;
    e.s.max_line_length = kEditDefaultLineLength;
    e.s.tab_size = kEditDefaultTab;
    e.s.line_buffer = new char[e.s.max_line_length + 11];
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
  EXPECT_EQ(e.s.block_count, kMaxBlocks);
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

TEST_F(StoreTest, TheLineCountNeverWraps) {
  int n = 0;
  while (!line_insert(e, e.current(), nullptr, 0).none()) ++n;
  EXPECT_EQ(e.s.line_count, kMaxLines);
  EXPECT_LT(e.s.block_count, kMaxBlocks);  // the store had room: the count stopped it
  (void)n;
}

TEST_F(EditorTest, TooManyLinesIsOutOfMemoryAndTheFileIsUntouched) {
  write("many.txt", std::string(kMaxLines, '\n'));
  EXPECT_EQ(edit("many.txt"), ED_NO_MEMORY);
  EXPECT_EQ(read("many.txt").size(), static_cast<size_t>(kMaxLines));
  write("most.txt", std::string(kMaxLines - 1, '\n'));
  EXPECT_EQ(edit("most.txt"), ED_KEY);
  EXPECT_EQ(ctx.saved_state.line_count, kMaxLines);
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
  std::string big;
  // Lines of 250 characters, a hundred more than the store holds.
  const int lines = kMaxBlocks * (kBlockSize - kBlockHeader) / (kNodeHeader + 251) + 100;
  for (int i = 0; i < lines; ++i) big += std::string(250, 'a' + i % 26) + "\r\n";
  write("big.txt", big);
  EXPECT_EQ(edit("big.txt"), ED_NO_MEMORY);
  EXPECT_EQ(read("big.txt"), big);
  EXPECT_EQ(ctx.saved_state.line_count, 1);  // an empty text to go on with
}

}  // namespace
