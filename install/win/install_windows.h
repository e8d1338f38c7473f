// The installer's own windows: the main window (dialog template INSTALL, class zuinstallclass)
// and the progress dialog (template DLGFILEACTION).
#pragma once

#include <string>

#include "installer.h"
#include "winlayer.h"

inline constexpr const char* main_class = "zuinstallclass";

// Registers the main window's class: a dialog class with the dark blue background.
bool register_main_class(HINSTANCE instance);

class MainWindow : public wl::Dialog {
 public:
  explicit MainWindow(Installer& inst) : inst_(inst) {}
  std::string program, copyright;  // painted on the background
  int exit_code = 0;
  // Posts the message that runs the installation once the window has been drawn.
  void post_install();

 protected:
  INT_PTR on_message(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void paint(HDC dc);
  void dde_ack(HWND from, LPARAM lparam);
  Installer& inst_;
  bool install_posted_ = false;
  bool installing_ = false;
};

class ProgressDialog : public wl::Dialog {
 public:
  explicit ProgressDialog(Installer& inst) : inst_(inst) {}
  void set_percent(int percent);
  // Centred horizontally on the main window, its bottom edge at the main window's middle.
  void place_over(HWND main);

 protected:
  INT_PTR on_message(UINT msg, WPARAM wparam, LPARAM lparam) override;

 private:
  void draw_bar(const DRAWITEMSTRUCT& item);
  Installer& inst_;
  int percent_ = 0;
};
