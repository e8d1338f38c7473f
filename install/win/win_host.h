// The installer's services over the Windows API.
#pragma once

#include <memory>

#include "install_host.h"
#include "install_windows.h"

class WinHost : public InstallHost {
 public:
  WinHost(HINSTANCE instance, Installer& inst, MainWindow& main) : instance_(instance), inst_(inst), main_(main) {}
  // The modeless dialog whose keys the message loop passes on.
  HWND modeless = nullptr;

  void show_main(std::string_view caption) override;
  bool ask_line(std::string_view title, std::string_view prompt, std::string_view initial, int max_len,
                std::string& answer) override;
  int message_box(std::string_view text, std::string_view title, int style) override;
  void beep() override { MessageBeep(MB_ICONQUESTION); }
  void progress_open(std::string_view title) override;
  void progress_close() override;
  void progress_text(int id, std::string_view text) override;
  void progress_bar(int percent) override;
  void progress_command(int16_t& word) override;
  void pump() override { wl::pump(modeless); }
  void pump_wait(uint32_t ms) override;
  uint32_t now_ms() override { return GetTickCount(); }
  WindowId find_window(std::string_view window_class) override;
  void post_close(WindowId w) override;
  bool window_exists(WindowId w) override { return IsWindow(reinterpret_cast<HWND>(w)); }
  void restart_windows() override;
  std::string windows_dir() override;
  std::string system_dir() override;
  bool set_current_dir(std::string_view dir) override;
  std::string current_dir() override;
  std::string full_path(std::string_view path) override;
  bool make_dir(std::string_view dir) override;
  bool file_stamp(std::string_view path, FileStamp& stamp) override;
  bool set_file_stamp(std::string_view path, const FileStamp& stamp) override;
  bool file_version(std::string_view path, uint64_t& version) override;
  void dde_initiate() override;
  bool dde_execute(WindowId server, std::string_view commands) override;
  void dde_free_execute() override;
  void dde_terminate(WindowId server) override;
  void focus_main() override { SetFocus(main_.hwnd()); }

 private:
  HWND owner() const;
  HINSTANCE instance_;
  Installer& inst_;
  MainWindow& main_;
  std::unique_ptr<ProgressDialog> progress_;
  HGLOBAL commands_ = nullptr;  // posted, not yet acknowledged
};
