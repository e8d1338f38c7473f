#include "winlayer.h"

namespace wl {

INT_PTR Dialog::run_modal(HINSTANCE instance, const char* name, HWND owner) {
  return DialogBoxParamA(instance, name, owner, procedure, reinterpret_cast<LPARAM>(this));
}

bool Dialog::create_modeless(HINSTANCE instance, const char* name, HWND owner) {
  return CreateDialogParamA(instance, name, owner, procedure, reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR Dialog::result(LRESULT value) {
  SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, value);
  return TRUE;
}

INT_PTR CALLBACK Dialog::procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lparam);
    SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
    self->hwnd_ = hwnd;
  }
  if (!self) return FALSE;  // the messages before WM_INITDIALOG
  INT_PTR r = self->on_message(msg, wparam, lparam);
  if (msg == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    SetWindowLongPtrA(hwnd, DWLP_USER, 0);
  }
  return r;
}

void center_on(HWND w, HWND on, int dy) {
  RECT r, o;
  GetWindowRect(w, &r);
  if (on) {
    GetWindowRect(on, &o);
  } else {
    o = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  int x = o.left + (o.right - o.left - (r.right - r.left)) / 2;
  int y = o.top + (o.bottom - o.top - (r.bottom - r.top)) / 2 + dy;
  SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR InputDialog::on_message(UINT msg, WPARAM wparam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowTextA(hwnd(), title.c_str());
      SetDlgItemTextA(hwnd(), 100, prompt.c_str());
      SendDlgItemMessageA(hwnd(), 101, EM_LIMITTEXT, static_cast<WPARAM>(max_len), 0);
      SetDlgItemTextA(hwnd(), 101, text.c_str());
      SendDlgItemMessageA(hwnd(), 101, EM_SETSEL, 0, -1);
      center_on(hwnd(), center);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        std::string buf(static_cast<size_t>(max_len) + 1, '\0');
        int n = GetDlgItemTextA(hwnd(), 101, buf.data(), max_len + 1);
        text.assign(buf.data(), static_cast<size_t>(n > 0 ? n : 0));
        EndDialog(hwnd(), IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(hwnd(), IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

int message_box(HWND owner, std::string_view text, std::string_view title, int style) {
  return MessageBoxA(owner, std::string(text).c_str(), std::string(title).c_str(), static_cast<UINT>(style));
}

bool pump(HWND modeless) {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    if (modeless && IsDialogMessageA(modeless, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return true;
}

int run(HWND& modeless) {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (modeless && IsDialogMessageA(modeless, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return static_cast<int>(m.wParam);
}

}  // namespace wl
