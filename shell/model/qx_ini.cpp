// QX.INI: the 20-byte signature, the SettingsBlock and the four Panel records in ring order.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "input.h"
#include "message_names.h"
#include "settings.h"
#include "setup_file.h"

namespace {

constexpr std::string_view kSignature = "The Quillfen Command";
constexpr size_t kBlockAt = 20;
constexpr size_t kPanelsAt = kBlockAt + sizeof(SettingsBlock);
constexpr size_t kFileSize = kPanelsAt + PANEL_COUNT * sizeof(Panel);
static_assert(kSignature.size() == 20 && kPanelsAt == 3536 && kFileSize == 5144);
constexpr const char* kFileName = "QX.INI";

// Copies what the image holds of [at, at + size) over `dst`; the rest of `dst` stays.
void take(void* dst, size_t size, const uint8_t* image, size_t count, size_t at) {
  if (count > at) std::memcpy(dst, image + at, std::min(size, count - at));
}

}  // namespace

void setup_load() {
  if (settings.options & OPT_LOADED) return;
  std::array<uint8_t, kFileSize> image{};
  long got = settings.home_dir[0]
                 ? setup_file_access.read(settings.home_dir, kFileName, image.data(), image.size())
                 : -1;
  if (got < static_cast<long>(kSignature.size()) ||
      std::memcmp(image.data(), kSignature.data(), kSignature.size()) != 0) {
    setup_defaults();
    return;
  }
  const size_t count = static_cast<size_t>(got);
  // A cut-off file fills what it reaches; the rest comes from the defaults, not from
  // whatever memory held.
  if (count < kFileSize) setup_defaults();

  const uint32_t start = settings.ring_start, path = settings.program_path;
  const uint32_t total = settings.total_memory, free = settings.free_memory;
  char home[HOME_DIR_BYTES];
  std::memcpy(home, settings.home_dir, sizeof home);
  const auto order = ring_order();

  take(&settings, sizeof settings, image.data(), count, kBlockAt);
  settings.ring_start = start;
  settings.program_path = path;
  settings.total_memory = total;
  settings.free_memory = free;
  // The file was found through this home directory; the one written in it is stale.
  std::memcpy(settings.home_dir, home, sizeof home);
  settings.state = ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  store_system_version();
  std::memset(settings.command_line, 0, sizeof settings.command_line);
  settings.cmd_cursor = 0;
  settings.cmd_scroll = 0;
  sanitize_block(settings);

  for (int i = 0; i < PANEL_COUNT; ++i)
    take(order[i], sizeof(Panel), image.data(), count, kPanelsAt + i * sizeof(Panel));
  link_ring(order);
  Panel* active = nullptr;
  for (Panel* panel : order) {
    Panel& p = *panel;
    p.current_entry = p.file_table = p.first_shown = p.marked_names = 0;
    p.entry_count = p.marked_count = 0;
    p.total_size = p.files_read = 0;
    sanitize_panel(p);
    derive_file_list_flag(p);
    spec_set_title(p.window, p.path);
    if (!active && (p.flags & PF_ON)) active = &p;
  }
  settings.active_panel = panel_ref(active ? active : order[0]);

  set_left_handed(settings.options & OPT_LEFT_MOUSE);
  settings.options |= OPT_LOADED;
  if (settings.options & OPT_AUTO_MENUS) settings.options |= OPT_RUN_MENU_NOW;
}

int setup_save(bool notice) {
  if (notice) settings_hooks.notice(MSG_SAVE_QX_INI_FILE);
  std::array<uint8_t, kFileSize> image{};
  std::memcpy(image.data(), kSignature.data(), kSignature.size());
  std::memcpy(image.data() + kBlockAt, &settings, sizeof settings);
  const auto order = ring_order();
  for (int i = 0; i < PANEL_COUNT; ++i) {
    // The hook has not run for a panel read back later, and its label is read again.
    Panel copy = *order[i];
    std::memset(copy.hook_dir, 0, sizeof copy.hook_dir);
    copy.flags &= ~PF_LABEL_KNOWN;
    std::memcpy(image.data() + kPanelsAt + i * sizeof(Panel), &copy, sizeof copy);
  }
  int rc = settings.home_dir[0] ? setup_file_access.replace(settings.home_dir, kFileName,
                                                            image.data(), image.size())
                                : -1;
  if (notice) {
    settings_hooks.notice(0);
    settings.state |= ST_REDRAW_ALL | ST_REREAD;
  }
  return rc;
}
