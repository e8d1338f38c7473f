// Closing running copies of the programs the installation replaces.
#include "installer.h"
#include "install_texts.h"
#include "setup_file.h"

namespace {

constexpr uint32_t close_wait_ms = 5000;
constexpr uint32_t pump_slice_ms = 50;

}  // namespace

int close_running(Installer& inst) {
  InstallHost& h = inst.host;
  for (const std::string& entry : setup_list(inst.setup_file, setup_not_running)) {
    CommaSplit split = split_at_comma(entry);
    std::string window_class(split.first);
    std::string name(split.second.empty() ? split.first : split.second);
    WindowId w = h.find_window(window_class);
    if (!w) continue;
    h.beep();
    if (h.message_box(text::fill(text::running, name), text::short_title, MB_ASK_OK) != ANSWER_OK) return INST_END;
    while (w) {
      h.post_close(w);
      uint32_t start = h.now_ms();
      WindowId found = h.find_window(window_class);
      while (found == w && h.now_ms() - start < close_wait_ms) {
        h.pump_wait(pump_slice_ms);
        found = h.find_window(window_class);
      }
      if (found == w) {
        h.message_box(text::fill(text::not_closed, name), text::short_title, MB_WARN);
        return INST_END;
      }
      w = found;  // another copy of the class, closed the same way
    }
  }
  return INST_OK;
}
