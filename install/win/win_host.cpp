#include "win_host.h"

#include <dde.h>

#include <vector>

#include "resource.h"
#include "setup_file.h"

namespace {

std::string z(std::string_view s) { return std::string(s); }

// A directory query of the system: its text, or empty.
template <typename Query>
std::string system_text(Query query) {
  char buf[MAX_PATH];
  UINT n = query(buf, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string();
}

}  // namespace

HWND WinHost::owner() const { return progress_ ? progress_->hwnd() : main_.hwnd(); }

void WinHost::show_main(std::string_view caption) {
  main_.program = inst_.program;
  main_.copyright = setup_value(inst_.setup_file, setup_copyright);
  SetWindowTextA(main_.hwnd(), z(caption).c_str());
  ShowWindow(main_.hwnd(), SW_SHOWMAXIMIZED);
  UpdateWindow(main_.hwnd());
}

bool WinHost::ask_line(std::string_view title, std::string_view prompt, std::string_view initial, int max_len,
                       std::string& answer) {
  wl::InputDialog d;
  d.title = title;
  d.prompt = prompt;
  d.text = initial;
  d.max_len = max_len;
  d.center = main_.hwnd();
  if (d.run_modal(instance_, MAKEINTRESOURCEA(IDD_INPUT), main_.hwnd()) != IDOK) return false;
  answer = d.text;
  return true;
}

int WinHost::message_box(std::string_view text, std::string_view title, int style) {
  HWND o = owner();
  return wl::message_box(o && IsWindowVisible(o) ? o : nullptr, text, title, style);
}

void WinHost::progress_open(std::string_view title) {
  EnableWindow(main_.hwnd(), FALSE);
  progress_ = std::make_unique<ProgressDialog>(inst_);
  if (!progress_->create_modeless(instance_, "DLGFILEACTION", main_.hwnd())) return;
  SetWindowTextA(progress_->hwnd(), z(title).c_str());
  progress_->place_over(main_.hwnd());
  ShowWindow(progress_->hwnd(), SW_SHOW);
  modeless = progress_->hwnd();
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
}

void WinHost::progress_close() {
  SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
  // The main window is enabled first, so that it, not another program, becomes active.
  EnableWindow(main_.hwnd(), TRUE);
  if (progress_ && progress_->hwnd()) DestroyWindow(progress_->hwnd());
  progress_.reset();
  modeless = nullptr;
}

void WinHost::progress_text(int id, std::string_view text) {
  if (progress_) SetDlgItemTextA(progress_->hwnd(), id, z(text).c_str());
}

void WinHost::progress_bar(int percent) {
  if (progress_) progress_->set_percent(percent);
}

void WinHost::progress_command(int16_t& word) {
  if (progress_ && progress_->hwnd())
    SendMessageA(progress_->hwnd(), WM_COMMAND, IDC_PROGRESS_TITLE, reinterpret_cast<LPARAM>(&word));
  else
    installer_progress_command(inst_, word);
}

void WinHost::pump_wait(uint32_t ms) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  pump();
}

WindowId WinHost::find_window(std::string_view window_class) {
  return reinterpret_cast<WindowId>(FindWindowA(z(window_class).c_str(), nullptr));
}

void WinHost::post_close(WindowId w) { PostMessageA(reinterpret_cast<HWND>(w), WM_SYSCOMMAND, SC_CLOSE, 0); }

// Restarting the windowing environment is restarting the system here; that takes the
// shutdown privilege.
void WinHost::restart_windows() {
  HANDLE token;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    TOKEN_PRIVILEGES p{};
    p.PrivilegeCount = 1;
    p.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &p.Privileges[0].Luid))
      AdjustTokenPrivileges(token, FALSE, &p, 0, nullptr, nullptr);
    CloseHandle(token);
  }
  ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
}

std::string WinHost::windows_dir() { return system_text(GetWindowsDirectoryA); }

std::string WinHost::system_dir() { return system_text(GetSystemDirectoryA); }

bool WinHost::set_current_dir(std::string_view dir) { return SetCurrentDirectoryA(z(dir).c_str()); }

std::string WinHost::current_dir() {
  return system_text([](char* buf, UINT n) { return static_cast<UINT>(GetCurrentDirectoryA(n, buf)); });
}

std::string WinHost::full_path(std::string_view path) {
  std::string p = z(path);
  char buf[MAX_PATH];
  DWORD n = GetFullPathNameA(p.c_str(), MAX_PATH, buf, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(buf, n) : p;
}

bool WinHost::make_dir(std::string_view dir) { return CreateDirectoryA(z(dir).c_str(), nullptr); }

bool WinHost::file_stamp(std::string_view path, FileStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(z(path).c_str(), GetFileExInfoStandard, &data)) return false;
  FILETIME local;
  WORD date = 0, time = 0;
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToDosDateTime(&local, &date, &time);
  stamp.attributes = data.dwFileAttributes;
  stamp.date_time = static_cast<uint32_t>(date) << 16 | time;
  return true;
}

bool WinHost::set_file_stamp(std::string_view path, const FileStamp& stamp) {
  std::string p = z(path);
  FILETIME local, utc;
  bool ok = DosDateTimeToFileTime(static_cast<WORD>(stamp.date_time >> 16), static_cast<WORD>(stamp.date_time),
                                  &local) &&
            LocalFileTimeToFileTime(&local, &utc);
  HANDLE f = CreateFileA(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  ok = ok && SetFileTime(f, nullptr, nullptr, &utc);
  CloseHandle(f);
  // The attributes last: a read-only file keeps no new time.
  return SetFileAttributesA(p.c_str(), stamp.attributes ? stamp.attributes : FILE_ATTRIBUTE_NORMAL) && ok;
}

bool WinHost::file_version(std::string_view path, uint64_t& version) {
  std::string p = z(path);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(p.c_str(), &handle);
  if (size == 0) return false;
  std::vector<char> info(size);
  if (!GetFileVersionInfoA(p.c_str(), 0, size, info.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  char root[] = "\\";
  if (!VerQueryValueA(info.data(), root, reinterpret_cast<void**>(&fixed), &len) || len < sizeof *fixed) return false;
  version = static_cast<uint64_t>(fixed->dwFileVersionMS) << 32 | fixed->dwFileVersionLS;
  return true;
}

void WinHost::dde_initiate() {
  ATOM application = GlobalAddAtomA("PROGMAN");
  ATOM topic = GlobalAddAtomA("PROGMAN");
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(main_.hwnd()), MAKELPARAM(application, topic));
  GlobalDeleteAtom(application);
  GlobalDeleteAtom(topic);
}

bool WinHost::dde_execute(WindowId server, std::string_view commands) {
  HGLOBAL memory = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, commands.size() + 1);
  if (!memory) return false;
  char* p = static_cast<char*>(GlobalLock(memory));
  if (!p) {
    GlobalFree(memory);
    return false;
  }
  commands.copy(p, commands.size());
  p[commands.size()] = 0;
  GlobalUnlock(memory);
  if (!PostMessageA(reinterpret_cast<HWND>(server), WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(main_.hwnd()),
                    reinterpret_cast<LPARAM>(memory))) {
    GlobalFree(memory);
    return false;
  }
  commands_ = memory;
  return true;
}

void WinHost::dde_free_execute() {
  if (commands_) GlobalFree(commands_);
  commands_ = nullptr;
}

void WinHost::dde_terminate(WindowId server) {
  PostMessageA(reinterpret_cast<HWND>(server), WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(main_.hwnd()), 0);
}
