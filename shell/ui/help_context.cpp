// Context help: per hot key a stack of topics that screens and dialog controls push while they
// run; the handler inside get_event shows the top one.
#include <string>

#include "help.h"
#include "help_file.h"
#include "help_view.h"
#include "input.h"
#include "screen.h"

namespace {

constexpr int kStackDepth = 8;
constexpr size_t kPoolBytes = 256;
constexpr size_t kPoolReserve = 3;
constexpr int kContentsTopic = 1;

struct Topic {
  int number;  // 0: the keyword
  std::string keyword;
};

struct Context {
  std::string path;
  int mode = 0;
  int file = 0;         // open identifier, 0 = not open
  bool failed = false;  // a file that failed to open is not tried again
  Topic stack[2][kStackDepth];
  int depth[2] = {};
  int (*base)() = nullptr;
};
Context g;
const int g_enabled = 1;  // the enable pointer of both hot keys

// Counts both stacks together, so a long keyword on one key leaves less room for the other; topics
// with a number count nothing.
size_t pool_used() {
  size_t n = 0;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < g.depth[k]; ++i)
      if (!g.stack[k][i].number) n += g.stack[k][i].keyword.size() + 1;
  return n;
}

// A file that is already open is only made current again. The first failure sticks until help_init
// or help_reset replaces the context.
bool open_file() {
  if (g.file > 0) {
    select_help(g.file);
    return true;
  }
  if (g.failed) return false;
  int id = open_help(g.path.c_str());
  if (id <= 0) {
    g.failed = true;
    return false;
  }
  g.file = id;
  return true;
}

// Returns 0 only for a bad key or an empty stack; a file that won't open still gives 1.
int show(int key) {
  if (key < 0 || key > 1 || g.depth[key] == 0) return 0;
  if (!open_file()) return 1;
  int kind, row, col;
  cur_get(&kind, &row, &col);
  cur_shape(CUR_HIDDEN);
  const Topic& t = g.stack[key][g.depth[key] - 1];
  int base = g.base ? g.base() : 0;
  // The contents topic becomes current first because show_keyword looks for its word among the
  // links there. With a base of 100 it is topic 101, and a pushed 5 is shown as 105.
  set_help_topic(kContentsTopic + base);
  if (t.number) show_topic(t.number + base, 0, 0, 0, 0, 0);
  else show_keyword(t.keyword.c_str(), 0, 0, 0, 0, 0);
  if (g.mode & 1) {
    close_help(g.file);
    g.file = 0;
  }
  cur_shape(kind);
  cur_move(row, col);
  return 1;
}

int handler(int index) { return show(index); }

}  // namespace

void help_init(const char* path, int mode) {
  // The identifier is lost once `g` is replaced, so the file is closed before that; only the topic
  // base carries over.
  if (g.file > 0) close_help(g.file);
  int (*base)() = g.base;
  g = Context{};
  g.base = base;
  g.path = path ? path : "";
  g.mode = mode;
  set_context_handler(handler, EV_F1, EV_SHIFT + EV_F1);
  set_context_enable(0, &g_enabled);
  set_context_enable(1, &g_enabled);
  if (mode == 0) open_file();
}

int push_help_topic(int key, const char* keyword, int number) {
  if (key < 0 || key > 1 || g.depth[key] >= kStackDepth) return -1;
  Topic t{number, {}};
  if (!number) {
    t.keyword = keyword ? keyword : "";
    // Three keywords of 79 characters use 240 bytes, so a fourth may have 12 (240 + 13 = 253) but
    // not 13.
    if (pool_used() + t.keyword.size() + 1 > kPoolBytes - kPoolReserve) return -1;
  }
  g.stack[key][g.depth[key]++] = std::move(t);
  return 0;
}

void pop_help_topic(int key) {
  // Popping an empty stack does nothing.
  if (key >= 0 && key <= 1 && g.depth[key] > 0) g.stack[key][--g.depth[key]] = Topic{};
}

void help_for(int key) { show(key); }

void help_set_topic_base(int (*base)()) { g.base = base; }

void help_reset() {
  help_close_all();
  int (*base)() = g.base;
  g = Context{};
  g.base = base;
  set_context_handler(nullptr, 0, 0);
  set_context_enable(0, nullptr);
  set_context_enable(1, nullptr);
}
