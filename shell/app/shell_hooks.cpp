/*
 * Adapters that let the settings code and the toolkit reach the disk services, message texts and
 * boxes through function pointers. install_shell_hooks fills both hook tables; the adapters read
 * settings at each call, so a changed option or colour counts from the next call on.
 */
#include "shell_hooks.h"

#include <cstdio>
#include <string>

#include "ask.h"
#include "dos.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "screen.h"
#include "settings.h"
#include "trace.h"
#include "ui_hooks.h"

namespace {

// Hooks count drives from 1 (A is 1), the disk services from 0.
int hook_current_drive() { return dos_get_drive() + 1; }

void hook_current_dir(int drive, char* out, size_t size) {
  // Starts empty, so if the call writes nothing the result is the bare root: drive 3 gives "C:\".
  char dir[DOS_PATH_BUF] = "";
  dos_getcwd(drive - 1, dir, sizeof dir);
  std::snprintf(out, size, "%c:\\%s", 'A' + drive - 1, dir);
}

void hook_version(uint8_t* major, uint8_t* minor) {
  DosVersion v = dos_version();
  *major = v.major;
  *minor = v.minor;
}

// True only while a notice opened by hook_notice is up. Without it, a closing call after a failed
// opening would close some other window.
bool g_notice_open = false;
// A non-zero message number opens the notice, 0 closes it.
void hook_notice(int message) {
  if (message) {
    g_notice_open = show_notice(message_text(message)) == 0;
  } else if (g_notice_open) {
    win_close();
    g_notice_open = false;
  }
}

int hook_ask(int title, int text, int buttons) {
  return ask_confirm(message_text(title), message_text(text), message_text(buttons));
}

// Named by its DOS path where a drive holds its directory, else by its name alone.
void hook_save_failed(const char* dir, const char* name) {
  // The 14 extra bytes hold a backslash, a 12-character 8.3 name and the ending null; snprintf
  // cuts a longer name.
  char shown[DOS_PATH_BUF + 14];
  int n = dos_from_host(dir, shown, DOS_PATH_BUF);
  // A negative result means the directory has no DOS path, so the name is written from the start
  // of the buffer.
  if (n < 0)
    n = 0;
  else if (n > 0 && shown[n - 1] != '\\')
    shown[n++] = '\\';
  std::snprintf(shown + n, sizeof shown - n, "%s", name);
  const std::string text = std::string(message_text(147)) + shown;
  msg_box(&alert_spec, text.c_str(), message_text(145), 0);
}

bool ui_no_explode_hook() { return settings.options & OPT_NO_EXPLODE; }
const char* ui_message_hook(int n) { return message_text(n); }

UiColours ui_colours_hook() {
  const uint8_t* g = settings.global_colours;
  UiColours c{};
  c.message_bg = g[GC_MESSAGE_BG];
  c.message_fg = g[GC_MESSAGE_FG];
  c.edit_bg = g[GC_EDIT_BG];
  c.error_bg = g[GC_ERROR_BG];
  c.error_fg = g[GC_ERROR_FG];
  c.find_fg = g[GC_FIND_FG];
  c.color_scheme = settings.colour_scheme == SCHEME_COLOR;
  return c;
}

}  // namespace

void install_shell_hooks() {
  dos_init();
  settings_hooks.current_drive = hook_current_drive;
  settings_hooks.current_dir = hook_current_dir;
  settings_hooks.system_version = hook_version;
  settings_hooks.notice = hook_notice;
  settings_hooks.ask_confirm = hook_ask;
  settings_hooks.save_failed = hook_save_failed;
  ui_hooks.no_explode = ui_no_explode_hook;
  ui_hooks.message = ui_message_hook;
  ui_hooks.colours = ui_colours_hook;
  // These two calls get the addresses of settings fields, not their values, so settings must be
  // changed in place, as qx_run does when it copies a block over it.
  messages_bind(&settings.options);
  trace_bind(&settings.state);
  trace_set_path_source(panels_active_path);
}
