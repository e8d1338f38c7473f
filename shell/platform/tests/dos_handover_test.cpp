// The hand-over block and the test starter driving a stand-in shell through it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

#include "dos_test_tree.h"
#include "handover.h"

namespace {

class HandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QX", t.root().c_str(), 1);
    map_c(t);
  }
  void TearDown() override { unsetenv("QX"); }
  TempTree t;
};

}  // namespace

TEST(Handover, ParseAddress) {
  struct {
    const char* arg;
    int result;
    uint16_t seg, off;
  } cases[] = {
      {"1A2B:0010", 0, 0x1A2B, 0x0010},
      {"1a2b:10", 0, 0x1A2B, 0x10},
      {"0:0", 0, 0, 0},
      {"FFFF:FFFF", 0, 0xFFFF, 0xFFFF},
      {"12345:0", -1, 0, 0},
      {"1A2B", -1, 0, 0},
      {":10", -1, 0, 0},
      {"10:", -1, 0, 0},
      {"1A2B:0010:5", -1, 0, 0},
      {"G000:0", -1, 0, 0},
      {"", -1, 0, 0},
      {" 1:2", -1, 0, 0},
  };
  for (auto& c : cases) {
    HandoverAddress a;
    EXPECT_EQ(handover_parse(c.arg, a), c.result) << c.arg;
    if (c.result == 0) {
      EXPECT_EQ(a.segment, c.seg) << c.arg;
      EXPECT_EQ(a.offset, c.off) << c.arg;
    }
  }
}

TEST_F(HandoverTest, BlockFileRoundTrip) {
  HandoverAddress a{0x1A2B, 0x10};
  EXPECT_EQ(handover_path(a), t.path("qxblock-1A2B-0010"));
  uint8_t block[HANDOVER_BLOCK_SIZE];
  EXPECT_EQ(handover_read(a, block), -DOS_E_FILE_NOT_FOUND);
  for (int i = 0; i < HANDOVER_BLOCK_SIZE; ++i) block[i] = static_cast<uint8_t>(i * 7);
  t.dir("Sub dir");
  ASSERT_EQ(dos_chdir("C:\\" + aliases_in("C:")["Sub dir"]), 0);
  ASSERT_EQ(handover_write(a, block), 0);
  uint8_t back[HANDOVER_BLOCK_SIZE] = {};
  ASSERT_EQ(handover_read(a, back), 0);
  EXPECT_EQ(std::memcmp(block, back, sizeof block), 0);
  EXPECT_EQ(handover_directory(a), t.path("Sub dir"));
  struct stat st;
  ASSERT_EQ(stat(handover_path(a).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A file of another size is no block.
  t.file("qxblock-1A2B-0010", std::string(100, 'x'));
  EXPECT_EQ(handover_read(a, back), -DOS_E_INVALID_FORMAT);
  t.file("qxblock-1A2B-0010", std::string(HANDOVER_BLOCK_SIZE + 1, 'x'));
  EXPECT_EQ(handover_read(a, back), -DOS_E_INVALID_FORMAT);
}

TEST_F(HandoverTest, StarterRunsWhatTheShellAsksFor) {
  t.dir("SUB");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(t.root().c_str()) != 0) _exit(90);
    execl(QX_STARTER, QX_STARTER, "--tsr", QX_FAKE_SHELL, "1A2B:0010", static_cast<char*>(nullptr));
    _exit(91);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Three passes: a command, a queue of two, then quit; all run where the shell left off.
  EXPECT_EQ(t.read("passes.log"), "pass 0 tsr 0\npass 1 tsr 1\npass 2 tsr 1\n");
  EXPECT_EQ(t.read("SUB/out.txt"), "first\n");
  EXPECT_EQ(t.read("SUB/q1.txt"), "q1\n");
  EXPECT_EQ(t.read("SUB/q2.txt"), "q2\n");
}
