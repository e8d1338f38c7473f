// A small layer over the Windows API for the installer's windows: dialogs made from templates
// (modal or modeless), the input dialog, message boxes and the message loop.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace wl {

// A dialog from a resource template; its messages go to on_message, which answers as a
// dialog procedure does (FALSE: not handled).
class Dialog {
 public:
  virtual ~Dialog() = default;
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  INT_PTR run_modal(HINSTANCE instance, const char* name, HWND owner);
  bool create_modeless(HINSTANCE instance, const char* name, HWND owner);
  HWND hwnd() const { return hwnd_; }

 protected:
  virtual INT_PTR on_message(UINT msg, WPARAM wparam, LPARAM lparam) = 0;
  // Sets the result of a message a dialog procedure cannot return directly.
  INT_PTR result(LRESULT value);

 private:
  static INT_PTR CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
};

// Moves w so that its centre is over the centre of on (or of the screen without one), then
// shifts it vertically by dy.
void center_on(HWND w, HWND on, int dy = 0);

// The modal input dialog (template 32514: prompt 100, edit field 101, OK, Cancel).
class InputDialog : public Dialog {
 public:
  std::string title, prompt, text;
  int max_len = 0;
  HWND center = nullptr;

 protected:
  INT_PTR on_message(UINT msg, WPARAM wparam, LPARAM lparam) override;
};

int message_box(HWND owner, std::string_view text, std::string_view title, int style);

// Runs the queue's pending messages, passing dialog keys to the modeless dialog; false once
// the program is to end (the quit message is left in the queue).
bool pump(HWND modeless);
// The message loop, until the quit message: its exit code.
int run(HWND& modeless);

}  // namespace wl
