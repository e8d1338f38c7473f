// The windowing services of the installer in memory: answers are scripted, everything shown
// is recorded; files are real, on the drives of the drive map.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "installer.h"

struct ShownBox {
  std::string text, title;
  int style;
};

class FakeHost : public InstallHost {
 public:
  Installer* inst = nullptr;  // for the answers of the DDE servers and the dialog

  // Answers by the box's text; the default is OK, or Yes to a Yes/No question.
  std::map<std::string, int> answers;
  std::vector<ShownBox> boxes;
  std::vector<std::string> texts() const;  // the texts of boxes, in order

  bool line_given = true;
  std::string line;  // typed into the input dialog; empty keeps the offered text
  std::string line_offered, line_title, line_prompt;
  int line_max = 0;
  std::string main_caption;

  bool progress_is_open = false;
  std::string progress_title;
  std::map<int, std::string> progress_texts;
  std::vector<int> bar;
  std::vector<std::string> file_texts;  // every text 130, in order

  std::function<void()> on_pump;  // runs at every pump
  int pumps = 0;
  uint32_t now = 1000;
  int beeps = 0;

  // Top-level windows of other programs by class, first found first; a window in `closing`
  // goes away after that many pumps once asked to close.
  std::map<std::string, std::vector<WindowId>> windows;
  std::map<WindowId, int> closing;
  std::vector<WindowId> close_requests;
  int restarts = 0;

  std::string windows_directory = "C:\\WINDOWS", system_directory = "C:\\WINDOWS\\SYSTEM";
  std::string current = "C:\\";
  std::map<std::string, uint64_t> versions;  // by upper-case path
  std::map<std::string, uint32_t> attributes;

  std::vector<WindowId> servers;  // answer the initiate, in order
  bool execute_posts = true;
  std::vector<std::pair<WindowId, std::string>> executed;
  std::vector<WindowId> terminated;
  int freed = 0, focused = 0;

  void show_main(std::string_view caption) override;
  bool ask_line(std::string_view title, std::string_view prompt, std::string_view initial, int max_len,
                std::string& answer) override;
  int message_box(std::string_view text, std::string_view title, int style) override;
  void beep() override { ++beeps; }
  void progress_open(std::string_view title) override;
  void progress_close() override { progress_is_open = false; }
  void progress_text(int id, std::string_view text) override;
  void progress_bar(int percent) override { bar.push_back(percent); }
  void progress_command(int16_t& word) override { installer_progress_command(*inst, word); }
  void pump() override;
  void pump_wait(uint32_t ms) override;
  uint32_t now_ms() override { return now; }
  WindowId find_window(std::string_view window_class) override;
  void post_close(WindowId w) override { close_requests.push_back(w); }
  bool window_exists(WindowId w) override;
  void restart_windows() override { ++restarts; }
  std::string windows_dir() override { return windows_directory; }
  std::string system_dir() override { return system_directory; }
  bool set_current_dir(std::string_view dir) override;
  std::string current_dir() override { return current; }
  std::string full_path(std::string_view path) override;
  bool make_dir(std::string_view dir) override;
  bool file_stamp(std::string_view path, FileStamp& stamp) override;
  bool set_file_stamp(std::string_view path, const FileStamp& stamp) override;
  bool file_version(std::string_view path, uint64_t& version) override;
  void dde_initiate() override;
  bool dde_execute(WindowId server, std::string_view commands) override;
  void dde_free_execute() override { ++freed; }
  void dde_terminate(WindowId server) override { terminated.push_back(server); }
  void focus_main() override { ++focused; }
};
