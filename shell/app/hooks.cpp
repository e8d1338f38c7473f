/*
 * Connects the lower layers to the shell by filling their tables of function pointers. Most of the
 * functions here are small adapters that turn message numbers into texts, drive numbers into
 * letters or settings into colours. install_hooks fills the shell's tables and then the panel and
 * command ones, and empty_hooks reports the entries that are still null.
 */
#include "hooks.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "ask.h"
#include "associations.h"
#include "menu_bar.h"
#include "commands.h"
#include "dos.h"
#include "fileops.h"
#include "help.h"
#include "help_setup.h"
#include "host_command.h"
#include "messages.h"
#include "msg_box.h"
#include "panel_commands.h"
#include "panel_wiring.h"
#include "panels.h"
#include "quick.h"
#include "screen.h"
#include "settings.h"
#include "trace.h"
#include "tree.h"
#include "ui_hooks.h"

namespace {

// The hooks count drives from 1 and the DOS calls from 0, so C: is 3 here and 2 there.
int hook_current_drive() { return dos_get_drive() + 1; }

void hook_current_dir(int drive, char* out, size_t size) {
  // Starts empty, so if the call writes nothing the result is the drive's root, such as "C:\".
  char dir[DOS_PATH_BUF] = "";
  dos_getcwd(drive - 1, dir, sizeof dir);
  std::snprintf(out, size, "%c:\\%s", 'A' + drive - 1, dir);
}

void hook_version(uint8_t* major, uint8_t* minor) {
  DosVersion v = dos_version();
  *major = v.major;
  *minor = v.minor;
}

// Set only when the notice was really shown. Without it, message 0 after a failed show_notice
// would close some other window.
bool g_notice_open = false;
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
  // The 14 extra bytes hold a backslash, a name of 8.3 form (12 characters) and the ending zero.
  char shown[DOS_PATH_BUF + 14];
  // n is where the name will be written. A negative result becomes 0, so the name stands alone,
  // and a root such as "C:\" gets no second backslash.
  int n = dos_from_host(dir, shown, DOS_PATH_BUF);
  if (n < 0)
    n = 0;
  else if (n > 0 && shown[n - 1] != '\\')
    shown[n++] = '\\';
  std::snprintf(shown + n, sizeof shown - n, "%s", name);
  const std::string text = std::string(message_text(MSG_CANT_CREATE_FILE)) + shown;
  msg_box(&alert_spec, text.c_str(), message_text(MSG_OK_BUTTON), 0);
}

bool ui_no_explode_hook() { return settings.options & OPT_NO_EXPLODE; }
const char* ui_message_hook(int n) { return message_text(n); }

UiColours ui_colours_hook() {
  // The palette is read afresh at each call, so changed colours reach the next box without
  // installing the hook again.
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

int start_program(std::string_view path, std::span<const std::string> args) {
  return run_direct_host(path, args);
}

// Appends the names of the null entries of a hook table, a record of function pointers only.
template <class Hooks, size_t N>
void add_empty(std::vector<std::string>& out, const char* table, const Hooks& hooks,
               const std::array<const char*, N>& names) {
  static_assert(std::is_trivially_copyable_v<Hooks>);
  // A hook added to a table without its name here stops the build. The order is not checked: names
  // must follow the order of the members, or the wrong one is reported.
  static_assert(sizeof(Hooks) == N * sizeof(void (*)()), "every hook of the table is named");
  std::array<uintptr_t, N> words{};
  // The pointers are copied out as integers, so one loop can test tables of different function
  // types for null.
  std::memcpy(words.data(), &hooks, sizeof hooks);
  for (size_t i = 0; i < N; ++i)
    if (words[i] == 0) out.push_back(std::string(table) + "." + names[i]);
}

}  // namespace

void install_shell_hooks() {
  // Comes first, as several of the hooks set below go through the DOS calls.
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
  help_set_topic_base(help_topic_base);
  ui_hooks.push_help_topic = push_help_topic;
  ui_hooks.pop_help_topic = pop_help_topic;
  ui_hooks.help_for = help_for;
  ui_hooks.lay_out_screen = screen_laid_out_under_boxes;
  // Addresses are bound here, not values, so later changes of the option and state bits can be
  // seen without binding again.
  messages_bind(&settings.options);
  trace_bind(&settings.state);
  trace_set_path_source(panels_active_path);
}

void install_panel_wiring() {
  command_hooks.start_program = start_program;
  // The lambdas only adapt the arguments. They must stay without captures, since the tables hold
  // plain function pointers.
  panel_hooks.disk_retry_dialog = [](Panel& p) { return disk_retry_dialog(&p); };
  panel_hooks.dir_sizes = [](Panel& p) { calc_dir_sizes(p, nullptr); };
  tree_register_views();
}

void install_hooks() {
  install_shell_hooks();
  install_panel_wiring();
}

// An empty result means that every hook is set; otherwise the entries read like
// "panel_hooks.dir_sizes". With only install_shell_hooks run, the panel and command hooks are
// listed unless something else has set them.
std::vector<std::string> empty_hooks() {
  std::vector<std::string> out;
  add_empty(out, "settings_hooks", settings_hooks,
            std::array{"current_drive", "current_dir", "system_version", "notice", "ask_confirm",
                       "save_failed"});
  add_empty(out, "ui_hooks", ui_hooks,
            std::array{"no_explode", "message", "colours", "push_help_topic", "pop_help_topic",
                       "help_for", "lay_out_screen"});
  add_empty(out, "panel_hooks", panel_hooks, std::array{"disk_retry_dialog", "dir_sizes"});
  add_empty(out, "command_hooks", command_hooks, std::array{"start_program"});
  return out;
}
