// The editor core on the headless machine: a temporary directory mapped as drive C, a text
// window, and helpers that edit a file with a script of keys and read back its bytes.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "dos.h"
#include "editor.h"
#include "editor_internal.h"
#include "host_tree.h"
#include "widget_fixture.h"

namespace fs = std::filesystem;

// Shift states.
enum : uint16_t { SH_SHIFT = 0x02, SH_CTRL = 0x04, SH_ALT = 0x08 };

class EditorTest : public WidgetTest {
 protected:
  fs::path root;
  EditContext ctx{};
  WindowSpec win{};

  void SetUp() override {
    WidgetTest::SetUp();
    root = host_temp_dir("qxedit");
    dos_init_drives("C=" + root.string(), "", root.string());
    win = frame(2, 1, 24, 80);
    ctx = EditContext{};
  }
  void TearDown() override {
    if (ctx.active) end_edit();
    store_set_block_limit(0);  // a test that lowered the store's bound
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
    WidgetTest::TearDown();
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(root / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string dos(const std::string& name) { return "C:\\" + name; }
  // The whole screen as text, a row a line.
  static std::string screen() {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += hl_text(r) + "\n";
    return s;
  }

  // A step that finds `text` on the screen, then answers it.
  void expect_on_screen(const std::string& text, std::function<void()> answer) {
    then([text, answer] {
      EXPECT_NE(screen().find(text), std::string::npos) << "no \"" << text << "\" in\n" << screen();
      answer();
    });
  }

  // One call of the core with `command`; the steps queued before run while it waits. The
  // file name must outlive the edit: it is kept here.
  int call(uint16_t command, const std::string& name = "") {
    if (!name.empty()) name_ = dos(name);
    ctx.window = &win;
    ctx.file_name = name_.empty() ? nullptr : name_.c_str();
    ctx.command = static_cast<uint16_t>(command | EC_NO_SAVE_SCREEN);
    EventRecord ev{};
    const int r = editor_run(&ctx, &ev);
    drop_steps();
    return r;
  }
  // Loads `name`, runs `keys` (ending with F10, which hands the call back), and returns the
  // result of that call.
  int edit(const std::string& name, std::initializer_list<uint16_t> keys = {}, uint16_t shift = 0) {
    then_keys(keys, shift);
    then_keys({K_F10});
    return call(EC_LOAD, name);
  }
  // Goes on editing with more keys.
  int more(std::initializer_list<uint16_t> keys, uint16_t shift = 0) {
    then_keys(keys, shift);
    then_keys({K_F10});
    return call(0);
  }
  int save(uint16_t mode = SAVE_CREATE) {
    ctx.save_mode = mode;
    then_keys({K_F10});
    return call(EC_SAVE);
  }
  void end_edit() { call(EC_END); }
  // The text of the window's row (inside the frame).
  std::string row(int r) { return hl_text(win.top + r, win.left + 1, win.right - win.left - 1); }

 private:
  std::string name_;
};
