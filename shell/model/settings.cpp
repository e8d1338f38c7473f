// The settings block: defaults, colour schemes, range rules, the home directory and paths.
#include "settings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "host_files.h"
#include "message_names.h"
#include "pc.h"
#include "setup_file.h"

SettingsBlock settings{};

namespace {

int default_drive() { return 3; }

// Writes four bytes, such as "C:\" and its zero, which the copy of three brings along. A smaller
// buffer is left untouched.
void default_dir(int drive, char* out, size_t size) {
  if (size < 4) return;
  out[0] = static_cast<char>('A' + std::clamp(drive, 1, 26) - 1);
  std::memcpy(out + 1, ":\\", 3);
}

void default_version(uint8_t* major, uint8_t* minor) {
  *major = 5;
  *minor = 0;
}

void no_notice(int) {}
int no_answer(int, int, int) { return 0; }

// The Color column and the column shared by Black and White and LapTop.
struct SchemeColours {
  uint8_t global[GC_COUNT];
  uint8_t bar[BAR_COUNT];
  uint8_t window[6];  // body, frame and title: background and foreground
  uint8_t marked_fg, current_bg, current_fg;
};
constexpr SchemeColours kColour{
    {15, 0, 3, 4, 14, 15, 3, 0, 0, 15, 14}, {0, 15, 0, 15, 3, 0, 3, 0}, {1, 15, 1, 15, 1, 15},
    14, 3, 0};
constexpr SchemeColours kMono{
    {15, 0, 15, 15, 0, 0, 15, 0, 0, 15, 0}, {0, 15, 0, 15, 15, 0, 15, 0}, {0, 15, 0, 15, 0, 15},
    15, 15, 0};

// The block holds only the number kProgramPathRef, since a pointer would mean nothing in a block
// read from a file; the text itself stays here.
std::string g_program_path;
constexpr uint32_t kProgramPathRef = 1;

template <size_t N>
void terminate(char (&text)[N]) {
  text[N - 1] = 0;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

void no_report(const char*, const char*) {}

constexpr SettingsHooks kDefaultHooks{default_drive, default_dir, default_version, no_notice,
                                      no_answer, no_report};

}  // namespace

SettingsHooks default_settings_hooks() { return kDefaultHooks; }
SettingsHooks settings_hooks = kDefaultHooks;

// The locals start at zero, so a hook that writes nothing yields version 0.0.
void store_system_version() {
  uint8_t major = 0, minor = 0;
  settings_hooks.system_version(&major, &minor);
  settings.system_major = major;
  settings.system_minor = minor;
}

// Every scheme value other than SCHEME_COLOR gets the mono column. All four records are coloured,
// shown or not, and their positions stay.
void apply_colour_scheme() {
  const SchemeColours& c = settings.colour_scheme == SCHEME_COLOR ? kColour : kMono;
  std::memcpy(settings.global_colours, c.global, sizeof c.global);
  std::memcpy(settings.bar_colours, c.bar, sizeof c.bar);
  for (Panel& p : panel_records) {
    p.window.body_bg = c.window[0];
    p.window.body_fg = c.window[1];
    p.window.frame_bg = c.window[2];
    p.window.frame_fg = c.window[3];
    p.window.title_bg = c.window[4];
    p.window.title_fg = c.window[5];
    p.marked_fg = c.marked_fg;
    p.current_bg = c.current_bg;
    p.current_fg = c.current_fg;
  }
}

// Clears the block and the panels but carries over the home directory, ring start, program path
// and memory figures, which describe this process and not the user's choices. Ends with OPT_LOADED
// set, so a later setup_load returns at once.
void setup_defaults() {
  const uint32_t start = settings.ring_start, path = settings.program_path;
  const uint32_t total = settings.total_memory, free = settings.free_memory;
  char home[HOME_DIR_BYTES];
  std::memcpy(home, settings.home_dir, sizeof home);
  settings = SettingsBlock{};
  // The home directory is where the settings come from and go to; the rule sets it.
  std::memcpy(settings.home_dir, home, sizeof home);
  settings.ring_start = start;
  settings.program_path = path;
  settings.total_memory = total;
  settings.free_memory = free;
  // Together with the three bits added at the end this makes OPT_DEFAULTS. OPT_AUTO_SAVE is not
  // among them, so the panel_geometry call below requests no save.
  settings.options = 0x57B;
  settings.state = ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  settings.blank_delay = 60;
  settings.screen_columns = 80;
  settings.screen_rows = 25;
  store_system_version();

  // The order must be read before the records are cleared, because clearing wipes the links it is
  // read from; link_ring then restores them.
  auto order = ring_order();
  for (Panel* p : order) *p = Panel{};
  link_ring(order);
  settings.active_panel = settings.ring_start;

  const int cols = settings.screen_columns, lower = (settings.screen_rows - 2) / 2 + 1;
  // Only the top left corners are given, at columns 1 and 41 and rows 1 and 12; panel_geometry
  // works out the rest.
  const int tops[] = {1, 1, lower, lower}, lefts[] = {1, cols / 2 + 1, 1, cols / 2 + 1};
  for (int i = 0; i < PANEL_COUNT; ++i) {
    order[i]->window.top = static_cast<int8_t>(tops[i]);
    order[i]->window.left = static_cast<int8_t>(lefts[i]);
  }
  // Runs while all flags are still zero. Were PF_ON already set, the upper panels would find the
  // lower ones beneath them and end at row 11 instead of 23.
  panel_geometry();

  const int drive = std::clamp(settings_hooks.current_drive(), 1, 26);
  for (Panel* p : order) {
    p->flags = PF_ON | PF_REDRAW | PF_REREAD;
    p->drive = static_cast<uint16_t>(drive);
    p->window.frame_style = FRAME_DOUBLE;
    p->window.fill_char = ' ';
    std::memcpy(p->group_mask, "*.*", 4);
    spec_set_title(p->window, p->path);
    settings_hooks.current_dir(drive, p->path, sizeof p->path);
    terminate(p->path);
  }
  order[2]->flags &= ~PF_ON;
  order[3]->flags &= ~PF_ON;
  // Must follow the assignment of the flags above, which drops PF_FILE_LIST.
  for (Panel* p : order) derive_file_list_flag(*p);

  apply_colour_scheme();
  settings.options |= OPT_LOADED | OPT_SHOW_ABOUT | OPT_NO_EXPLODE;
}

// Works in place on any block and does not touch the panel records, which sanitize_panel handles.
// The reference checks test only the slot number, not the links.
void sanitize_block(SettingsBlock& b) {
  terminate(b.external_editor);
  terminate(b.home_dir);
  // In a counted line the first byte is the length. The limit of 126 leaves room for that byte and
  // for this closing zero in the 128.
  terminate(b.command_line);
  // A counted command line must not claim more than its field holds.
  if ((b.state & ST_NO_HISTORY) && static_cast<uint8_t>(b.command_line[0]) > LINE_BYTES - 2)
    b.command_line[0] = static_cast<char>(LINE_BYTES - 2);
  for (auto& slot : b.history) terminate(slot);
  for (auto& slot : b.command_queue) terminate(slot);
  for (auto& slot : b.dir_history) terminate(slot);
  // The password field is not terminated itself; this byte directly behind it ends one that fills
  // all eight places.
  b.lock_password_end = 0;
  b.history_index = static_cast<int16_t>(std::clamp<int>(b.history_index, 0, HISTORY_SLOTS - 1));
  if (b.colour_scheme > SCHEME_LAPTOP) b.colour_scheme = SCHEME_COLOR;
  b.cmd_cursor = static_cast<uint16_t>(std::min<int>(b.cmd_cursor, LINE_BYTES - 1));
  b.cmd_scroll = static_cast<uint16_t>(std::min<int>(b.cmd_scroll, LINE_BYTES - 1));
  b.screen_columns = PC_COLS;
  b.screen_rows = static_cast<uint16_t>(std::clamp<int>(b.screen_rows, 25, PC_MAX_ROWS));
  b.event.mouse_col = static_cast<uint16_t>(std::min<int>(b.event.mouse_col, PC_COLS));
  b.event.mouse_row = static_cast<uint16_t>(std::min<int>(b.event.mouse_row, PC_MAX_ROWS));
  // The ring start is repaired first, since the active panel falls back to it. A bad clicked panel
  // becomes 0, none.
  if (!panel_at(b.ring_start)) b.ring_start = 1;
  if (!panel_at(b.active_panel)) b.active_panel = b.ring_start;
  if (!panel_at(b.clicked_panel)) b.clicked_panel = 0;
}

void set_program_path(const char* path) {
  g_program_path = path ? path : "";
  settings.program_path = path ? kProgramPathRef : 0;
}

// Any reference but our own gives null, so a number left in a block by another process is not
// mistaken for a path.
const char* program_path() {
  return settings.program_path == kProgramPathRef && !g_program_path.empty()
             ? g_program_path.c_str()
             : nullptr;
}

// From the program path, "D:\QX\QX.EXE" gives "D:\QX\", "D:QX.EXE" gives "D:\", and "QX.EXE" with
// drive 3 gives "C:\". A path starting with '/' counts as a host path: it gets no drive letter and
// keeps its slashes.
int home_dir_rule(std::span<char> out, const char* qx_env, const char* program, int drive) {
  if (out.empty()) return -1;
  out[0] = 0;
  std::string dir;
  if (qx_env && *qx_env) {
    dir = qx_env;
  } else if (program && *program) {
    std::string_view p(program);
    bool host = p.front() == '/';
    bool has_drive = p.size() >= 2 && p[1] == ':';
    auto sep = p.find_last_of("\\/");
    std::string_view folder = sep == std::string_view::npos
                                  ? p.substr(0, has_drive ? 2 : 0)
                                  : p.substr(0, sep + 1);
    if (!host && !has_drive && drive >= 1 && drive <= 26) {
      dir += static_cast<char>('A' + drive - 1);
      dir += ':';
    }
    dir += folder;
    if (dir.empty() || !is_separator(dir.back())) dir += host ? '/' : '\\';
  } else {
    return -1;
  }
  // The closing zero needs a place too, so 70 bytes take at most 69 characters.
  if (dir.size() >= out.size()) return -1;
  std::memcpy(out.data(), dir.c_str(), dir.size() + 1);
  return 0;
}

int find_home_dir() {
  const char* program = program_path();
  char file[4096];
  // Asked only when no program path was set; a failure leaves program null, and the rule then
  // fails unless QX is set.
  if (!program && setup_file_access.program_file(file, sizeof file) == 0) program = file;
  const char* qx = host_env("QX");
  int drive = settings_hooks.current_drive();
  int r = home_dir_rule(settings.home_dir, qx, program, drive);
  // A set QX is final, even if its directory does not fit. Otherwise the directory just written to
  // home_dir is a trial, overwritten below unless it holds a QX.INI.
  if ((qx && *qx) || (r == 0 && setup_file_access.present(settings.home_dir, "QX.INI"))) return r;
  // The program's directory only for a portable copy that already keeps its QX.INI there: an
  // installed prefix or a build tree is not where settings belong, even when it can be written.
  char config[4096];
  // An empty text makes the rule below fail with -1 and leave home_dir empty.
  if (setup_file_access.config_dir(config, sizeof config) != 0) config[0] = 0;
  return home_dir_rule(settings.home_dir, config, nullptr, drive);
}

int path_append(std::span<char> dir, const char* name) {
  size_t len = strnlen(dir.data(), dir.size());
  // No zero within the span means the text is unterminated, so there is no end to append to.
  if (len == dir.size()) return -1;
  bool sep = len > 0 && dir[len - 1] == '\\';
  size_t extra = (sep ? 0 : 1) + std::strlen(name);
  // "C:\QX" plus "QX.INI" needs 5 + 7 characters and the zero, so 13 bytes. The test comes before
  // the first write, which keeps the text intact on failure.
  if (len + extra >= dir.size()) return -1;
  if (!sep) dir[len++] = '\\';
  std::memcpy(dir.data() + len, name, std::strlen(name) + 1);
  return 0;
}

int setup_save_request(int mode) {
  switch (mode) {
    case 0:
      settings.state |= ST_SAVE_PENDING;
      return 0;
    case 1: {
      // A refusal and a failed save may both return -1, but only the failure is reported through
      // save_failed. The default hook answers 0, so nothing is saved until a dialog is wired in.
      if (settings_hooks.ask_confirm(MSG_SETUP, MSG_DO_YOU_WISH_TO_SAVE_SETUP,
                                     MSG_YES_NO_BUTTONS) != 1)
        return -1;
      // Asked for, so a failure is said rather than passed over.
      const int rc = setup_save(true);
      if (rc < 0) settings_hooks.save_failed(settings.home_dir, "QX.INI");
      return rc;
    }
    default:
      return setup_save(false);
  }
}

// Only marks the save as pending, so many changes before the next setup_pending_save cost one
// write.
void setup_auto_save() {
  if (settings.options & OPT_AUTO_SAVE) setup_save_request(0);
}

void setup_pending_save() {
  if (!(settings.state & ST_SAVE_PENDING)) return;
  // Cleared before saving, so the written image does not carry the request. A failed save is not
  // tried again until something requests a new one.
  settings.state &= ~ST_SAVE_PENDING;
  setup_save(false);
}
