// The critical disk-error handler and the dialog that replaces an unreadable drive.
#include <cstdio>
#include <cstring>
#include <string>

#include "dos.h"
#include "edit_line.h"
#include "fileops.h"
#include "input.h"
#include "messages.h"
#include "msg_box.h"
#include "pc.h"
#include "screen.h"
#include "settings.h"
#include "ui_hooks.h"

namespace {

// Turns critical disk errors into either a Retry/Abort question or a recorded failure, and lets
// the user point a panel at another drive. critical_error stores the drive and code in the
// settings block, where the text functions and the drive dialog read them later. OPT_ERROR_BOX
// selects the question, while OPT_DISK_ERROR carries a failure back to the code that made the disk
// call. That code has to clear the flag first, or an older failure would be taken for a new one.
DosCriticalHook g_previous = nullptr;
bool g_installed = false;

// The block's critical-error bytes: the drive (0 = A) and the error code of the last error.
uint8_t& last_drive() { return settings.critical_error[0]; }
uint8_t& last_code() { return settings.critical_error[1]; }

uint8_t upper_letter(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Anything outside 0 to 25 becomes 'A', so the result is a capital letter whatever comes in: 2
// gives 'C', 40 gives 'A'.
char drive_letter(int drive) { return static_cast<char>('A' + (drive >= 0 && drive < 26 ? drive : 0)); }

WindowSpec error_style() {
  UiColours k = ui_colours();
  WindowSpec s = alert_spec;
  s.body_bg = s.frame_bg = k.error_bg;
  s.body_fg = s.frame_fg = k.find_fg;
  return s;
}

// One run of the dialog's window and input line; the typed letter, 0 on Esc.
uint8_t ask_drive(char failing) {
  UiColours k = ui_colours();
  WindowSpec box{};
  box.frame_style = FRAME_DOUBLE;
  spec_set_title(box, message_text(MSG_ERROR));
  box.body_bg = box.frame_bg = box.title_bg = k.error_bg;
  box.body_fg = box.frame_fg = box.title_fg = k.find_fg;
  box.fill_char = ' ';
  box.top = static_cast<uint8_t>(screen_info.rows / 2 - 5);
  box.bottom = static_cast<uint8_t>(screen_info.rows / 2);
  box.left = static_cast<uint8_t>(screen_info.columns / 2 - 22);
  box.right = static_cast<uint8_t>(screen_info.columns / 2 + 22);
  bool opened = win_open(SAVE_WHOLE, &box) == 0;
  const char letter[2] = {failing, 0};
  win_text_own(&box, 1, 2, message_text(MSG_CANT_READ_DISK), 0);
  win_text(&box, 1, 35, letter, k.error_bg, k.error_fg, 0);
  win_text(&box, 2, 14, disk_error_text(), k.error_bg, k.error_fg, 0);
  win_text_own(&box, 3, 2, message_text(MSG_PRESS_ENTER_TO_TRY_AGAIN), 0);
  win_text_own(&box, 4, 2, message_text(MSG_OR_ENTER_A_DIFFERENT_DRIVE), 0);
  char text[2] = {failing, 0};
  const int col = box.left + 41;
  EditLine line{text, 1, static_cast<uint16_t>(box.top + 4), static_cast<uint8_t>(col),
                static_cast<uint8_t>(col), k.error_bg, k.error_fg, EL_PRESELECT | EL_STAY};
  discard_typeahead(false);
  int r = edit_line(&line, nullptr);
  if (opened) win_close();
  if (r == -1) return 0;
  // An emptied field counts as the offered letter, because 0 is reserved for Esc.
  return text[0] ? upper_letter(static_cast<uint8_t>(text[0])) : static_cast<uint8_t>(failing);
}

}  // namespace

void disk_error_clear() { settings.options &= ~OPT_DISK_ERROR; }
bool disk_error_happened() { return settings.options & OPT_DISK_ERROR; }
int disk_error_drive() { return last_drive(); }

const char* disk_error_text() {
  int code = last_code();
  // The code is used as an offset from the first message, so the catalogue must keep these texts
  // together and in the order of the codes. Codes above the last one share the general failure
  // text.
  return message_text(MSG_WRITE_PROTECTION +
                      (code <= DOS_CRIT_GENERAL_FAILURE ? code : DOS_CRIT_GENERAL_FAILURE));
}

void discard_typeahead(bool beep) {
  bool any = false;
  while (pc_key_waiting()) {
    pc_read_key();
    any = true;
  }
  if (any && beep) play_tune(2, 20, "A");
}

int critical_error(int code, int drive, bool) {
  // Both values are brought into range before they are stored, since each is kept in one byte and
  // later indexes a letter or a message.
  last_drive() = static_cast<uint8_t>(drive >= 0 && drive < 26 ? drive : 0);
  last_code() = static_cast<uint8_t>(code >= 0 && code <= DOS_CRIT_GENERAL_FAILURE
                                         ? code
                                         : DOS_CRIT_GENERAL_FAILURE);
  // Without the box the call fails silently, and the flag is the only trace that
  // disk_error_happened can report.
  if (!(settings.options & OPT_ERROR_BOX)) {
    settings.options |= OPT_DISK_ERROR;
    return DOS_CRIT_FAIL;
  }
  // The platform reports disks only: no character devices reach here.
  std::string text = std::string(message_text(MSG_ERROR_ON)) + message_text(MSG_DRIVE) +
                     drive_letter(last_drive()) + ":@\"" + disk_error_text() + "\"";
  // Keys typed before the error appeared must not answer a question the user has not seen yet.
  discard_typeahead(true);
  WindowSpec style = error_style();
  spec_set_title(style, " Error ");
  // Only the first button retries; every other result of the box sets the flag and fails the call.
  if (msg_box(&style, text.c_str(), message_text(MSG_RETRY_ABORT), MB_EXPLODE) == 0)
    return DOS_CRIT_RETRY;
  settings.options |= OPT_DISK_ERROR;
  return DOS_CRIT_FAIL;
}

void error_handler_install(bool on) {
  if (on) {
    // The previous hook is saved on the first installation only. A second save would record
    // critical_error itself, and switching off could no longer bring the older handler back.
    if (!g_installed) g_previous = dos_set_critical_hook(critical_error);
    g_installed = true;
    settings.options |= OPT_ERROR_BOX;
  } else if (g_installed) {
    dos_set_critical_hook(g_previous);
    g_previous = nullptr;
    g_installed = false;
  }
}

int disk_retry_dialog(Panel* panel) {
  if (!panel) return 0;
  char failing = drive_letter(last_drive());
  for (;;) {
    uint8_t c = ask_drive(failing);
    if (c == 0) return 0;
    // A letter is only taken when it names a drive: anything else asks again.
    if (c < 'A' || c > 'Z' || !dos_drive_exists(c - 'A')) {
      ui_bell();
      continue;
    }
    // The panel counts drives from 1 but the dos_ calls count from 0: for 'D' the panel gets 4 and
    // dos_set_drive gets 3.
    panel->drive = static_cast<uint16_t>(c - 'A' + 1);
    panel->flags |= PF_ON | PF_REDRAW | PF_REREAD;
    // Cleared before the drive is touched, so that the test below sees only errors raised by this
    // attempt.
    disk_error_clear();
    dos_set_drive(c - 'A');
    char dir[DOS_PATH_BUF] = "";
    // Only a failure that went through the handler asks again, now offering the letter just tried.
    // Any other failure goes on to build the path from what `dir` holds.
    if (dos_getcwd(c - 'A', dir, sizeof dir) < 0 && disk_error_happened()) {
      failing = static_cast<char>(c);
      continue;
    }
    std::snprintf(panel->path, sizeof panel->path, "%c:\\%s", c, dir);
    return 1;
  }
}
