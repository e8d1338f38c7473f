// What the installer needs of the windowing environment and the system, so that its logic runs
// the same over the Windows API and over a fake in the native tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Message box styles and answers (the environment's own numbers).
enum : int {
  MB_WARN = 48,       // exclamation icon, OK
  MB_ASK_OK = 33,     // question icon, OK and Cancel
  MB_ASK_YES = 36,    // question icon, Yes and No
  ANSWER_OK = 1,
  ANSWER_CANCEL = 2,
  ANSWER_YES = 6,
  ANSWER_NO = 7,
};

// Window handles of other programs, and of the Program Manager; 0 is none.
using WindowId = uintptr_t;

// A file's attributes and its DOS date (high word) and time (low word), local time.
struct FileStamp {
  uint32_t attributes = 0;
  uint32_t date_time = 0;
};

class InstallHost {
 public:
  virtual ~InstallHost() = default;

  // The main window: shown maximised with the caption as its title.
  virtual void show_main(std::string_view caption) = 0;
  // The modal input dialog, centred on the main window; false when cancelled.
  virtual bool ask_line(std::string_view title, std::string_view prompt, std::string_view initial,
                        int max_len, std::string& answer) = 0;
  // A modal message box (owned by the progress dialog while it is open); returns the answer.
  virtual int message_box(std::string_view text, std::string_view title, int style) = 0;
  virtual void beep() = 0;

  // The modeless progress dialog; while it is open the main window is disabled and the cursor
  // is the hourglass.
  virtual void progress_open(std::string_view title) = 0;
  virtual void progress_close() = 0;
  // Text 120 or 130 of the dialog.
  virtual void progress_text(int id, std::string_view text) = 0;
  virtual void progress_bar(int percent) = 0;
  // Hands the extraction's progress word to the dialog as its command 120 (the dialog answers
  // through installer_progress_command).
  virtual void progress_command(int16_t& word) = 0;

  // Runs the pending messages of the queue (the cancel flag may be set meanwhile).
  virtual void pump() = 0;
  // Waits up to ms for a message, then runs the queue.
  virtual void pump_wait(uint32_t ms) = 0;
  virtual uint32_t now_ms() = 0;

  // Top-level windows of other programs.
  virtual WindowId find_window(std::string_view window_class) = 0;
  virtual void post_close(WindowId w) = 0;
  virtual bool window_exists(WindowId w) = 0;
  virtual void restart_windows() = 0;

  // Directories, with no trailing backslash but a root's.
  virtual std::string windows_dir() = 0;
  virtual std::string system_dir() = 0;
  virtual bool set_current_dir(std::string_view dir) = 0;
  virtual std::string current_dir() = 0;
  virtual std::string full_path(std::string_view path) = 0;
  virtual bool make_dir(std::string_view dir) = 0;

  // false when the file does not exist.
  virtual bool file_stamp(std::string_view path, FileStamp& stamp) = 0;
  virtual bool set_file_stamp(std::string_view path, const FileStamp& stamp) = 0;
  // The file version of the file's version resource (most significant 32 bits high);
  // false when it has none.
  virtual bool file_version(std::string_view path, uint64_t& version) = 0;

  // DDE with the Program Manager. dde_initiate broadcasts the initiate for application and topic
  // "PROGMAN"; the answers come back (within the call) through installer_dde_ack.
  virtual void dde_initiate() = 0;
  // Posts the commands in shareable memory; false (memory freed) when it could not be posted.
  virtual bool dde_execute(WindowId server, std::string_view commands) = 0;
  // Frees the memory of the posted commands once they are acknowledged.
  virtual void dde_free_execute() = 0;
  virtual void dde_terminate(WindowId server) = 0;
  virtual void focus_main() = 0;
};
