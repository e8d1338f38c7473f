// Start-up, the outer passes and the inner loop of the shell.
#include "shell_main.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ask.h"
#include "blanker.h"
#include "command_args.h"
#include "commands.h"
#include "config_text.h"
#include "console.h"
#include "dos.h"
#include "fileops.h"
#include "event_wait.h"
#include "handover.h"
#include "viewers.h"
#include "host_command.h"
#include "host_dirs.h"
#include "input.h"
#include "messages.h"
#include "msg_box.h"
#include "panel_wiring.h"
#include "panels.h"
#include "screen_draw.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "hooks.h"
#include "shell_loop.h"
#include "trace.h"
#include "user_menu.h"

const char qx_banner[] = "The Quillfen Commander  Version 3.0  (C) the qx team\n\n";

namespace {

int g_cmd_in = 0, g_cmd_out = 1;

bool text_mode_ok() {
  const PcVideo& v = pc_bios();
  bool text = v.mode <= 3 || v.mode == 7;
  return text && v.page == 0 && v.cols >= PC_COLS && pc_text_ok();
}

// Steps 5-7 of a pass: an empty line on the console, and the banner the first time.
void console_greeting(bool first_pass) {
  int row, col;
  console_cursor(row, col);
  if (col != 1) console_write("\n");
  console_write("\n");
  if (!first_pass) return;
  console_cursor(row, col);
  console_write(qx_banner);
  // The product name in yellow on red, straight into the screen's attributes.
  uint8_t* cells = pc_video(0);
  for (int i = 0; i < 18 && col + 3 + i < pc_cols(); ++i)
    cells[pc_cell_offset(row - 1, col + 3 + i, pc_cols()) + 1] = 0x4E;
}

void about_box() {
  if (screen_info.adapter == 5) settings.colour_scheme = SCHEME_BLACK_WHITE;
  apply_colour_scheme();
  bool open = msg_box(&plain_spec, message_text(MSG_VERSION_TITLE), nullptr, 4) == 0;
  settings.options &= ~OPT_SHOW_ABOUT;
  setup_save_request(2);
  pc_delay_ms(1500);
  if (open) win_close();
}

// Running what the pass asked for, between the passes. Commands run in the active panel's
// directory, whichever panel was read last.
void run_pending() {
  if (settings.state & (ST_RUN_COMMAND | ST_RUN_QUEUE))
    if (Panel* p = active_panel(); p && (p->flags & PF_FILE_LIST)) panel_make_dir_current(*p);
  if (settings.state & ST_RUN_COMMAND) {
    // A batch file named alone runs through sh, whatever its execute bit, as in the queue.
    run_command(batch_file_command(reinterpret_cast<const char*>(settings.command_line)),
                g_cmd_in, g_cmd_out);
    console_show();
    settings.command_line[0] = 0;
    return;
  }
  if (!(settings.state & ST_RUN_QUEUE)) return;
  auto* q = settings.command_queue;
  while (q[0][0]) {
    char line[sizeof q[0] + 2];
    std::memcpy(line, q[0], sizeof q[0]);
    line[sizeof q[0]] = 0;
    std::string echo = std::string(line) + "\n";
    console_write(echo);
    console_take_screen();
    run_command(batch_file_command(line), g_cmd_in, g_cmd_out);
    console_show();
    console_write("\n");
    for (int i = 0; i < 5; ++i) std::memcpy(q[i], q[i + 1], sizeof q[0]);
    std::memset(q[5], 0, sizeof q[0]);
  }
}

// The directories named on the command line, at the first pass: the other panel's first, so
// that the active panel's is the current one when the pass takes it.
void open_start_dirs(const QxArgs& args) {
  Panel* active = active_panel();
  if (!active) return;
  Panel* other = next_panel_on(*active);
  if (!args.dirs[1].empty() && other && other != active &&
      dos_follow_host_dir(host_real_dir(args.dirs[1])) == 0) {
    other->drive = static_cast<uint16_t>(dos_get_drive() + 1);
    panel_take_current_dir(*other);
  }
  if (!args.dirs[0].empty()) dos_follow_host_dir(host_real_dir(args.dirs[0]));
}

// --last-dir: the active panel's host directory, for a shell that follows qx on its way out.
void write_last_dir(const std::string& file) {
  Panel* p = active_panel();
  std::string host;
  if (file.empty() || !p || dos_host_path(p->path, host) != 0) return;
  host_write_text(file, host);
}

}  // namespace

void qx_set_command_terminal(int in_fd, int out_fd) {
  g_cmd_in = in_fd;
  g_cmd_out = out_fd;
}

int qx_run(int argc, char** argv) {
  QxArgs args;
  parse_qx_args(argc, argv, args);  // main has refused a line that cannot be used
  HandoverAddress address;
  const bool handover = args.handover && handover_parse(args.handover_arg, address) == 0;
  install_hooks();
  remove_left_viewer_block(handover, address);
  uint8_t* user_screen = nullptr;

  for (;;) {
    // 1. A program of the last pass may have left the speaker on.
    pc_speaker(0);
    // 2. The starter's block comes in.
    if (handover) {
      uint8_t block[HANDOVER_BLOCK_SIZE];
      if (handover_read(address, block) == 0) {
        std::memcpy(&settings, block, sizeof settings);
        sanitize_block(settings);
      }
    }
    relink_panels();
    // 3.
    bool tsr_pending = settings.state & ST_TSR_LEFT;
    bool first_pass = !(settings.options & OPT_LOADED);
    // 4.
    find_home_dir();
    setup_load();
    find_home_dir();
    // The screen is the whole terminal unless the user chose the original one (Alt-F9); a
    // terminal without colours starts in black and white.
    pc_use_whole_display(!(settings.options & OPT_SCREEN_80X25));
    if (first_pass && pc_bios().adapter == PC_MONO) {
      settings.colour_scheme = SCHEME_BLACK_WHITE;
      apply_colour_scheme();
    }
    console_show();
    // What saves of the shell's own files killed before their rename left behind.
    if (first_pass)
      for (const char* own : {"QX.MNU", "QX.EXT"})
        if (const std::string path = home_file(own); !path.empty()) dos_drop_stale_saves(path);
    if (first_pass && !handover) open_start_dirs(args);
    // 5-7.
    console_greeting(first_pass);
    // 8.
    panels_load_country();
    // 9. The screen must be a text mode of at least 80x20. A terminal too small for one shows
    // message 4 until it grows, or until the user gives up.
    pc_set_small_notice(message_text(MSG_PRESS_A_KEY_TO_ENTER));
    while (!text_mode_ok()) {
      if (!pc_text_ok()) {
        if (pc_wait_for_display() != 0) return QX_EXIT_TOO_SMALL;
        if (pc_input_closed()) return 0;
        console_show();
        continue;
      }
      console_write(message_text(MSG_PRESS_A_KEY_TO_ENTER));
      pc_read_key();
      if (pc_input_closed()) return 0;
      ui_done(-2);
      console_show();
    }
    // 10.
    if (pc_bios().page_size == 0x5000) pc_bios().page_size = 0x1000;
    ui_done(-2);
    ui_init(1, 0, -2);
    mouse_start();
    cur_shape(CUR_UNDERLINE);
    settings.screen_columns = screen_info.columns;
    settings.screen_rows = screen_info.rows;
    if (screen_info.rows > 25) settings.options |= OPT_MANY_LINES;
    else settings.options &= ~OPT_MANY_LINES;
    blanker_set(settings.blank_delay, MSG_VERSION_AND_COPYRIGHT);
    // 11. The about box, once.
    if (settings.options & OPT_SHOW_ABOUT) about_box();
    // 12. The user's screen stays behind the shell.
    user_screen = scr_save(user_screen);
    panels_set_user_screen(user_screen);
    cur_shape(CUR_HIDDEN);
    // 13.
    probe_drives();
    // 14.
    error_handler_install(true);
    // 15.
    // A dirclose.bat still due survives the pass that ran the directory's diropen.bat, or
    // leaving straight after it would run nothing.
    settings.state = ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR | ST_RETURNED |
                     (settings.state & ST_DIRCLOSE_PENDING);
    settings.cmd_cursor = 0;
    settings.cmd_scroll = 0;
    // 16.
    if (Panel* p = active_panel()) panel_take_current_dir(*p);
    // 17.
    DosMemory mem = dos_memory();
    auto field = [](uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFF)); };
    settings.total_memory = field(mem.total_bytes);
    if (!handover) settings.free_memory = field(mem.free_bytes);
    memory_facts = {mem.total_bytes, handover ? settings.free_memory : mem.free_bytes};
    // 18. The inner loop.
    while (!(settings.state & (ST_RUN_COMMAND | ST_QUIT | ST_RUN_QUEUE))) {
      qx_drawall();
      // Once per start, not again after a command has run.
      if (settings.options & OPT_RUN_MENU_NOW) {
        settings.options &= ~OPT_RUN_MENU_NOW;
        if (user_menu(nullptr, false)) continue;
      }
      if (tsr_pending) {
        tsr_pending = false;
        settings.state |= ST_TSR_LEFT;
      }
      event_wait();
      qx_action();
    }
    // 19.
    qx_freeallfiles(1);
    // 20.
    if ((settings.state & ST_RUN_COMMAND) && !(settings.state & ST_NO_HISTORY)) history_save();
    // 21. The user's screen comes back.
    if (user_screen) scr_restore(user_screen);
    cur_move(screen_info.rows - 1, 1);
    // 22. What is going to run shows on it.
    if (settings.state & (ST_RUN_COMMAND | ST_RUN_QUEUE)) {
      qx_show_command();
      if (settings.state & ST_RUN_COMMAND) console_take_screen(), console_write("\n");
    }
    // 23.
    error_handler_install(false);
    // 24.
    EventRecord flush{};
    get_event(&flush, EM_POLL | EM_NO_IDLE);
    // 25-26.
    if (handover) {
      uint8_t block[HANDOVER_BLOCK_SIZE];
      std::memcpy(block, &settings, sizeof block);
      handover_write(address, block);
    }
    if (handover || (settings.state & ST_QUIT)) break;
    console_take_screen();
    ui_done(-2);
    run_pending();
  }
  if (!handover) write_last_dir(args.last_dir_file);
  ui_done(-2);
  panels_set_user_screen(nullptr);
  scr_free(user_screen);
  dos_close_all();
  return 0;
}
