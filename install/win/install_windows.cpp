#include "install_windows.h"

#include <dde.h>

#include <cstdio>

#include "resource.h"

namespace {

// Text sizes by the screen's width.
int by_screen(int narrow, int middle, int wide) {
  int cx = GetSystemMetrics(SM_CXSCREEN);
  return cx < 600 ? narrow : cx <= 900 ? middle : wide;
}

HFONT bold_arial(int height) {
  return CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
}

void draw(HDC dc, const std::string& text, RECT r, COLORREF colour, UINT format) {
  SetTextColor(dc, colour);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

LRESULT CALLBACK main_class_procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefDlgProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

bool register_main_class(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = main_class_procedure;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "HARROWDESK");
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = CreateSolidBrush(RGB(0, 0, 128));
  wc.lpszClassName = main_class;
  return RegisterClassA(&wc) != 0;
}

void MainWindow::post_install() {
  install_posted_ = true;
  PostMessageA(hwnd(), MSG_INSTALL, 0, 0);
}

void MainWindow::paint(HDC dc) {
  RECT client;
  GetClientRect(hwnd(), &client);
  RECT r{client.left + 15, client.top + 15, client.right - 10, client.bottom - 10};
  SetBkMode(dc, TRANSPARENT);
  HFONT big = bold_arial(by_screen(60, 80, 100));
  HGDIOBJ old = SelectObject(dc, big);
  draw(dc, program, r, RGB(0, 0, 0), DT_WORDBREAK);
  draw(dc, program, {r.left - 5, r.top - 5, r.right, r.bottom}, RGB(255, 255, 255), DT_WORDBREAK);
  HFONT small = bold_arial(by_screen(20, 25, 30));
  SelectObject(dc, small);
  UINT line = DT_SINGLELINE | DT_BOTTOM;
  draw(dc, copyright, {r.left - 2, r.top - 5, r.right, r.bottom}, RGB(0, 0, 0), line);
  draw(dc, copyright, {r.left - 5, r.top - 5, r.right, r.bottom - 3}, RGB(255, 255, 255), line);
  SelectObject(dc, old);
  DeleteObject(big);
  DeleteObject(small);
}

// An initiate is answered with the two atoms, which are ours to delete; an execute with a
// packed parameter.
void MainWindow::dde_ack(HWND from, LPARAM lparam) {
  int pending = inst_.dde_pending;
  installer_dde_ack(inst_, reinterpret_cast<WindowId>(from));
  if (pending == DDE_INITIATE) {
    if (LOWORD(lparam)) GlobalDeleteAtom(LOWORD(lparam));
    if (HIWORD(lparam)) GlobalDeleteAtom(HIWORD(lparam));
  } else if (pending == DDE_EXECUTE) {
    FreeDDElParam(WM_DDE_ACK, lparam);
  }
}

INT_PTR MainWindow::on_message(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd(), &r);
      FillRect(reinterpret_cast<HDC>(wparam), &r, reinterpret_cast<HBRUSH>(GetClassLongPtrA(hwnd(), GCLP_HBRBACKGROUND)));
      return result(1);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      paint(dc);
      EndPaint(hwnd(), &ps);
      return result(0);
    }
    case MSG_INSTALL: {
      // The same number is a dialog message when sent: only the posted one is ours.
      if (!install_posted_ || InSendMessage()) return FALSE;
      install_posted_ = false;
      installing_ = true;
      int r = installer_run(inst_);
      installing_ = false;
      exit_code = r == INST_OK ? 0 : -r;
      DestroyWindow(hwnd());
      return TRUE;
    }
    case WM_DDE_ACK:
      dde_ack(reinterpret_cast<HWND>(wparam), lparam);
      return result(0);
    case WM_DDE_TERMINATE:
      installer_dde_terminate(inst_, static_cast<WindowId>(wparam));
      return result(0);
    case WM_COMMAND:
      if (LOWORD(wparam) == IDCANCEL && !installing_) DestroyWindow(hwnd());
      return TRUE;
    case WM_DESTROY:
      installer_end(inst_);
      PostQuitMessage(exit_code);
      return TRUE;
    default:
      return FALSE;
  }
}

void ProgressDialog::set_percent(int percent) {
  percent_ = percent;
  HWND bar = GetDlgItem(hwnd(), IDC_PROGRESS_BAR);
  InvalidateRect(bar, nullptr, FALSE);
  UpdateWindow(bar);
}

void ProgressDialog::place_over(HWND main) {
  RECT m, d;
  GetWindowRect(main, &m);
  GetWindowRect(hwnd(), &d);
  int x = m.left + (m.right - m.left - (d.right - d.left)) / 2;
  int y = m.top + (m.bottom - m.top) / 2 - (d.bottom - d.top);
  SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void ProgressDialog::draw_bar(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  InflateRect(&r, -1, -1);
  int width = r.right - r.left;
  RECT done = r, rest = r;
  done.right = rest.left = r.left + (percent_ * width + 50) / 100;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &done, red);
  DeleteObject(red);
  FillRect(dc, &rest, GetSysColorBrush(COLOR_WINDOW));
  char label[16];
  std::snprintf(label, sizeof label, "%i %%", percent_);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd(), WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

INT_PTR ProgressDialog::on_message(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
        case IDCANCEL:
          installer_cancel(inst_);
          return TRUE;
        case IDC_PROGRESS_TITLE:
          // The extraction's progress: lparam points to its 16-bit word.
          if (lparam) installer_progress_command(inst_, *reinterpret_cast<int16_t*>(lparam));
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item.CtlID != IDC_PROGRESS_BAR) return FALSE;
      draw_bar(item);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
