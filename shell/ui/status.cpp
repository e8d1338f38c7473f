// The status window and the notice box.
#include <algorithm>
#include <cstring>

#include "ask.h"
#include "msg_box.h"
#include "ui_hooks.h"

namespace {

WindowSpec g_status{};
bool g_status_open = false;

}  // namespace

void status_window(int operation, const char* text) {
  if (operation == STATUS_OPEN) {
    if (g_status_open) return;  // one window: a second open would need a second close
    WindowSpec& s = g_status;
    s = message_window(FRAME_SINGLE, nullptr);
    s.flags = 0;
    s.top = static_cast<uint8_t>(screen_info.rows / 2 - 5);
    s.bottom = static_cast<uint8_t>(screen_info.rows / 2 - 3);
    s.left = static_cast<uint8_t>(screen_info.columns / 2 - 20);
    s.right = static_cast<uint8_t>(screen_info.columns / 2 + 20);
    g_status_open = win_open(SAVE_WHOLE, &s) == 0;
  } else if (operation == STATUS_SHOW) {
    if (!g_status_open) return;
    const WindowSpec& s = g_status;
    win_clear(&s);
    int len = text ? static_cast<int>(std::strlen(text)) : 0;
    // A text wider than the window shows its beginning.
    int col = std::max(1, (s.right - s.left - len - 1) / 2);
    win_text_own(&s, 1, col, text, 0);
  } else if (operation == STATUS_CLOSE) {
    if (g_status_open) win_close();
    g_status_open = false;
  }
}

int show_notice(const char* text) { return msg_box(nullptr, text, nullptr, MB_EXPLODE | MB_NO_WAIT); }
