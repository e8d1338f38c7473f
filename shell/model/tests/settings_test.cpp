/*
 * Tests the settings store: defaults, the byte layout of QX.INI, loading, saving, repair of bad
 * values, panel geometry and the search for the home directory. Most tests work on the global
 * settings and panel_records, which SettingsTest clears and points at a fresh temporary directory.
 * The usual path is to fill memory, save, call reset_memory as if the process had started anew,
 * load, and then compare with a Snapshot or run expect_sane. The reset is needed because a second
 * load in one process changes nothing. Hooks, environment variables and the program path are
 * process-wide, so they are put back after use.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host_tree.h"
#include "input.h"
#include "message_names.h"
#include "settings.h"
#include "setup_file.h"

// Fields of the packed records are copied (unary +) before gtest takes them by reference.
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A 20-byte signature and the 3516-byte settings block come first, then four panel records of 402
// bytes: 4742 + 402 = 5144, the size of the whole file.
constexpr size_t kPanelAt[] = {3536, 3938, 4340, 4742};

void work_dir(int drive, char* out, size_t size) {
  std::snprintf(out, size, "%c:\\WORK", 'A' + drive - 1);
}

// Copies the bytes because fields need not be aligned: the flags of the first panel are at 3536 +
// 0x1A = 3562, which is no multiple of 4.
uint32_t u32(const Bytes& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, f.data() + at, 4);
  return v;
}

std::string text_at(const Bytes& f, size_t at) {
  return std::string(reinterpret_cast<const char*>(f.data() + at));
}

// The first offset where two records differ, or -1.
long first_diff(const void* a, const void* b, size_t size) {
  auto* x = static_cast<const uint8_t*>(a);
  auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < size; ++i)
    if (x[i] != y[i]) return static_cast<long>(i);
  return -1;
}

template <size_t N>
bool terminated(const char (&text)[N]) {
  return strnlen(text, N) < N;
}

// Holds all settings and panel records as they were at one moment, to be compared later with the
// live ones. The comparison is by bytes, so reserved fields and the unused tails of texts count
// too.
struct Snapshot {
  SettingsBlock block;
  std::array<Panel, PANEL_COUNT> panels;
};
Snapshot snapshot() { return {settings, panel_records}; }

void expect_same(const Snapshot& want) {
  EXPECT_EQ(first_diff(&settings, &want.block, sizeof settings), -1);
  for (int i = 0; i < PANEL_COUNT; ++i)
    EXPECT_EQ(first_diff(&panel_records[i], &want.panels[i], sizeof(Panel)), -1) << "panel " << i;
}

// What must hold after any load, whatever the file held.
void expect_sane() {
  const SettingsBlock& b = settings;
  EXPECT_TRUE(terminated(b.external_editor));
  EXPECT_TRUE(terminated(b.home_dir));
  EXPECT_TRUE(terminated(b.command_line));
  for (auto& s : b.history) EXPECT_TRUE(terminated(s));
  for (auto& s : b.command_queue) EXPECT_TRUE(terminated(s));
  for (auto& s : b.dir_history) EXPECT_TRUE(terminated(s));
  EXPECT_EQ(b.lock_password_end, 0);
  EXPECT_GE(+b.history_index, 0);
  EXPECT_LT(+b.history_index, HISTORY_SLOTS);
  EXPECT_LE(b.colour_scheme, SCHEME_LAPTOP);
  EXPECT_EQ(+b.screen_columns, 80);
  EXPECT_GE(+b.screen_rows, 25);
  EXPECT_LE(+b.screen_rows, 100);
  EXPECT_LE(+b.event.mouse_col, 80);
  EXPECT_LE(+b.event.mouse_row, 100);
  EXPECT_TRUE(b.options & OPT_LOADED);
  ASSERT_NE(panel_at(b.active_panel), nullptr);
  EXPECT_LE(+b.clicked_panel, 4u);
  for (Panel& p : panel_records) {
    EXPECT_TRUE(terminated(p.title));
    EXPECT_TRUE(terminated(p.path));
    EXPECT_TRUE(terminated(p.group_mask));
    EXPECT_TRUE(terminated(p.land_on));
    EXPECT_TRUE(terminated(p.filter_mask));
    EXPECT_TRUE(terminated(p.hook_dir));
    for (auto& s : p.mask_history) EXPECT_TRUE(terminated(s));
    EXPECT_LE(p.view_mode, VIEW_QUICK);
    EXPECT_LE(p.prev_view_mode, VIEW_FULL);
    EXPECT_LE(p.sort_mode, SORT_UNSORTED);
    EXPECT_LE(p.filter_kind, FILTER_CUSTOM);
    EXPECT_GE(+p.drive, 1);
    EXPECT_LE(+p.drive, 26);
    const WindowSpec& w = p.window;
    EXPECT_GE(w.top, 1);
    EXPECT_GE(w.bottom, w.top + 2);
    EXPECT_LE(w.bottom, 100);
    EXPECT_GE(w.left, 1);
    EXPECT_GE(w.right, w.left + 2);
    EXPECT_LE(w.right, 80);
    EXPECT_LE(+w.frame_style, FRAME_DOUBLE);
    EXPECT_EQ(+p.file_table, 0u);
    EXPECT_EQ(+p.entry_count, 0);
    EXPECT_EQ(bool(p.flags & PF_FILE_LIST), p.view_mode <= VIEW_FULL);
    // Compares addresses: the title has to be the panel's own path field, so that it follows when
    // the path changes.
    EXPECT_EQ(spec_title(p.window), p.path);
    EXPECT_EQ(ring_prev(ring_next(&p)), &p);
  }
}

class SettingsTest : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    dir = host_temp_dir("qx-settings");
    ASSERT_FALSE(dir.empty());
    // Starts from the stock hooks and replaces just current_dir, so default paths read C:\WORK on
    // any host while the files go to the temporary directory.
    settings_hooks = default_settings_hooks();
    settings_hooks.current_dir = work_dir;
    reset_memory();
  }
  void TearDown() override {
    settings_hooks = default_settings_hooks();
    set_left_handed(false);
    std::error_code ec;
    // A failed-save test may have taken write permission from the directory or a file; unless it
    // is given back, remove_all could not delete the entries.
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
  }

  // Memory as at the first start of a process, with the home directory found.
  void reset_memory() {
    // Besides clearing memory, this makes the next setup_load read the file again, which it
    // otherwise does once per process. relink_panels rebuilds the ring after the records were
    // wiped, and the home directory is set last because the wipe cleared it.
    settings = SettingsBlock{};
    panel_records = {};
    relink_panels();
    set_home(dir + "/");
  }
  static void set_home(const std::string& home) {
    ASSERT_LT(home.size(), sizeof settings.home_dir);
    // The whole field is cleared first: snapshots are compared byte by byte, and the tail of an
    // older, longer path would show as a difference.
    std::memset(settings.home_dir, 0, sizeof settings.home_dir);
    std::memcpy(settings.home_dir, home.data(), home.size());
  }
  std::string ini() const { return dir + "/QX.INI"; }
  Bytes read_ini() const {
    std::ifstream in(ini(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  void write_ini(const Bytes& data) const {
    std::ofstream out(ini(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<long>(data.size()));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    return out;
  }
  // Wipes memory twice: first so that the defaults start from a clean state, then so that the
  // caller gets memory as at process start. What the caller had in settings is lost; a file on
  // disk stays.
  Snapshot defaults_snapshot() {
    reset_memory();
    setup_defaults();
    Snapshot s = snapshot();
    reset_memory();
    return s;
  }
  // A block and panels with a different byte almost everywhere, reserved bytes included, then
  // brought into range.
  static void fill_pattern(uint32_t seed) {
    // Byte i is i * 37 + seed * 101 + 11 modulo 256, so seed 1 starts with 112, 149, 186. As 37 is
    // odd, a value comes back only after 256 bytes, and a field saved or loaded at a wrong offset
    // shows up.
    auto fill = [&](void* p, size_t n) {
      auto* b = static_cast<uint8_t*>(p);
      for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 37 + seed * 101 + 11);
    };
    fill(&settings, sizeof settings);
    for (Panel& p : panel_records) fill(&p, sizeof p);
    // The pattern ran over the ring links, so they are rebuilt before the panels are used.
    // home_dir is pattern too: callers set it again before they save.
    relink_panels();
    sanitize_block(settings);
    for (Panel& p : panel_records) {
      sanitize_panel(p);
      derive_file_list_flag(p);
      // The label flag and the hook directory are things a save leaves out of the file;
      // RoundTripOfEveryField checks that memory keeps them and that a load comes back without.
      p.flags |= PF_LABEL_KNOWN;
      std::strcpy(p.hook_dir, "C:\\HOOKED");
    }
  }
  static Bytes image_with_signature(size_t size, uint32_t seed) {
    // mt19937 gives the same sequence for a seed on each platform, so a failing seed can be
    // repeated. `size` must be at least 20 to hold the signature.
    std::mt19937 rng(seed);
    Bytes f(size);
    for (auto& b : f) b = static_cast<uint8_t>(rng());
    std::memcpy(f.data(), "The Quillfen Command", 20);
    return f;
  }
};

TEST_F(SettingsTest, DefaultSetupFileLayout) {
  setup_load();  // no file yet
  EXPECT_EQ(+settings.options, OPT_DEFAULTS);
  EXPECT_EQ(+settings.options, 0x842057Bu);
  EXPECT_EQ(+settings.state, 0x13u);
  EXPECT_EQ(+settings.blank_delay, 60);
  ASSERT_EQ(setup_save(false), 0);

  Bytes f = read_ini();
  ASSERT_EQ(f.size(), 5144u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 20), "The Quillfen Command");
  EXPECT_EQ(u32(f, 20 + 0x0C), 0x842057Bu);
  const uint8_t global[] = {15, 0, 3, 4, 14, 15, 3, 0, 0, 15, 14};
  EXPECT_EQ(first_diff(f.data() + 20 + 0xC08, global, sizeof global), -1);

  // The visible counts are three times the window height less five: rows 1 to 23 give 3 * (23 - 5)
  // = 54, and rows 12 to 23 give 3 * (12 - 5) = 21.
  struct Want {
    uint32_t flags;
    int top, left, bottom, right, visible;
  } want[] = {{0x1B, 1, 1, 23, 40, 54},
              {0x1B, 1, 41, 23, 80, 54},
              {0x1A, 12, 1, 23, 40, 21},
              {0x1A, 12, 41, 23, 80, 21}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const size_t at = kPanelAt[i];
    EXPECT_EQ(text_at(f, at + 0x48), "C:\\WORK");
    EXPECT_EQ(text_at(f, at + 0x8E), "*.*");
    EXPECT_EQ(u32(f, at + 0x1A), want[i].flags);
    EXPECT_EQ(f[at + 0x1E], 3);  // drive C
    EXPECT_EQ(f[at + 0x08], 2);  // frame style
    EXPECT_EQ(f[at + 0x14], ' ');
    EXPECT_EQ(f[at + 0x15], want[i].top);
    EXPECT_EQ(f[at + 0x16], want[i].left);
    EXPECT_EQ(f[at + 0x17], want[i].bottom);
    EXPECT_EQ(f[at + 0x18], want[i].right);
    EXPECT_EQ(f[at + 0xC6], want[i].visible);
    const uint8_t colours[] = {1, 15, 1, 15, 1, 15};
    EXPECT_EQ(first_diff(f.data() + at + 0x0E, colours, 6), -1);
    EXPECT_EQ(f[at + 0xC2], 14);
    EXPECT_EQ(f[at + 0xC3], 3);
    EXPECT_EQ(f[at + 0xC4], 0);
  }
  EXPECT_EQ(active_panel(), &panel_records[0]);
  EXPECT_EQ(spec_title(panel_records[1].window), panel_records[1].path);

  // The about box at the first start clears its bit and saves at once.
  settings.options &= ~OPT_SHOW_ABOUT;
  ASSERT_EQ(setup_save_request(2), 0);
  EXPECT_EQ(u32(read_ini(), 20 + 0x0C), 0x802057Bu);
}

TEST_F(SettingsTest, DefaultDirectoryHookGivesTheDriveRoot) {
  settings_hooks = default_settings_hooks();
  setup_defaults();
  for (Panel& p : panel_records) EXPECT_STREQ(p.path, "C:\\");
  EXPECT_EQ(settings.system_major, 5);
}

TEST_F(SettingsTest, ColourSchemes) {
  setup_defaults();
  struct Case {
    uint8_t scheme;
    uint8_t global[11], bar[8], window[6], marked_fg, current_bg, current_fg;
  } cases[] = {
      {0, {15, 0, 3, 4, 14, 15, 3, 0, 0, 15, 14}, {0, 15, 0, 15, 3, 0, 3, 0},
       {1, 15, 1, 15, 1, 15}, 14, 3, 0},
      {1, {15, 0, 15, 15, 0, 0, 15, 0, 0, 15, 0}, {0, 15, 0, 15, 15, 0, 15, 0},
       {0, 15, 0, 15, 0, 15}, 15, 15, 0},
      {2, {15, 0, 15, 15, 0, 0, 15, 0, 0, 15, 0}, {0, 15, 0, 15, 15, 0, 15, 0},
       {0, 15, 0, 15, 0, 15}, 15, 15, 0},
  };
  // Colour last, so that a scheme that writes nothing cannot pass on the defaults.
  for (int k : {1, 2, 0}) {
    const Case& c = cases[k];
    SCOPED_TRACE(int(c.scheme));
    settings.colour_scheme = c.scheme;
    apply_colour_scheme();
    EXPECT_EQ(first_diff(settings.global_colours, c.global, 11), -1);
    EXPECT_EQ(first_diff(settings.bar_colours, c.bar, 8), -1);
    for (Panel& p : panel_records) {
      // Six colour bytes are compared from body_bg on, so those fields have to stay adjacent and
      // in this order.
      EXPECT_EQ(first_diff(&p.window.body_bg, c.window, 6), -1);
      EXPECT_EQ(p.marked_fg, c.marked_fg);
      EXPECT_EQ(p.current_bg, c.current_bg);
      EXPECT_EQ(p.current_fg, c.current_fg);
    }
  }
}

TEST_F(SettingsTest, RoundTripOfEveryField) {
  fill_pattern(1);
  set_home(dir + "/");
  ASSERT_EQ(setup_save(false), 0);
  const Snapshot saved = snapshot();
  // Memory keeps what the file does not: the hook directories and the label flags.
  for (Panel& p : panel_records) {
    EXPECT_STREQ(p.hook_dir, "C:\\HOOKED");
    EXPECT_TRUE(p.flags & PF_LABEL_KNOWN);
  }

  reset_memory();
  set_program_path("/opt/qx/qx");
  settings.total_memory = 655360;
  settings.free_memory = 500000;
  const Snapshot before = snapshot();
  setup_load();

  // Starts from what was saved and replaces each field that a load takes from elsewhere: from the
  // running process (ring_start, program_path, the memory sizes, home_dir), as a fixed value
  // (state, system version), or as empty (the command line).
  Snapshot want = saved;
  SettingsBlock& b = want.block;
  b.ring_start = before.block.ring_start;
  b.program_path = before.block.program_path;
  b.total_memory = 655360;
  b.free_memory = 500000;
  std::memcpy(b.home_dir, before.block.home_dir, sizeof b.home_dir);
  b.state = ST_REDRAW_ALL | ST_REREAD | ST_REDRAW_KEYBAR;
  b.system_major = 5;
  b.system_minor = 0;
  std::memset(b.command_line, 0, sizeof b.command_line);
  b.cmd_cursor = b.cmd_scroll = 0;
  b.options |= OPT_LOADED;
  if (b.options & OPT_AUTO_MENUS) b.options |= OPT_RUN_MENU_NOW;
  // The active panel is worked out anew. Its numbers count from 1, so 0 can mean none found yet in
  // the loop below, and panel 1 is the fallback.
  b.active_panel = 0;
  for (int i = 0; i < 4; ++i) {
    Panel& p = want.panels[i];
    std::memset(p.hook_dir, 0, sizeof p.hook_dir);
    p.flags &= ~PF_LABEL_KNOWN;
    p.current_entry = p.file_table = p.first_shown = p.marked_names = 0;
    p.entry_count = p.marked_count = 0;
    p.total_size = p.files_read = 0;
    spec_set_title(p.window, panel_records[i].path);
    if (!b.active_panel && (p.flags & PF_ON)) b.active_panel = i + 1;
  }
  if (!b.active_panel) b.active_panel = 1;
  expect_same(want);
  expect_sane();
  set_program_path(nullptr);
}

TEST_F(SettingsTest, ShortFileFillsWhatItReaches) {
  fill_pattern(2);
  set_home(dir + "/");
  ASSERT_EQ(setup_save(false), 0);
  const Bytes full = read_ini();
  const Snapshot saved = snapshot();
  const Snapshot defaults = defaults_snapshot();

  // Loads the first n bytes of the full file into fresh memory. Fields the cut file does not reach
  // must show the defaults, which the pattern in the file was made to differ from.
  auto load_cut = [&](size_t n) {
    reset_memory();
    write_ini(Bytes(full.begin(), full.begin() + static_cast<long>(n)));
    setup_load();
    expect_sane();
  };

  load_cut(20);  // the signature alone
  expect_same(defaults);

  load_cut(20 + 0x40);  // into the external editor text
  // options, at 0x0C in the block, lies within the 0x40 bytes read; blank_delay and the colour
  // scheme are not reached and keep their defaults.
  EXPECT_EQ(+settings.options, saved.block.options | OPT_LOADED |
                                  (saved.block.options & OPT_AUTO_MENUS ? uint32_t{OPT_RUN_MENU_NOW} : 0u));
  EXPECT_EQ(+settings.blank_delay, 60);
  EXPECT_EQ(settings.colour_scheme, 0);
  EXPECT_EQ(first_diff(settings.external_editor, saved.block.external_editor, 0x2B), -1);
  for (Panel& p : panel_records) EXPECT_STREQ(p.path, "C:\\WORK");

  load_cut(3536 + 0x50);  // into the path of panel 1
  EXPECT_EQ(first_diff(settings.dir_history, saved.block.dir_history, 390), -1);
  EXPECT_EQ(+panel_records[0].drive, +saved.panels[0].drive);
  // The path starts at 0x48, so 0x50 - 0x48 = 8 bytes of it come from the file. The default
  // C:\WORK has 7 characters, so byte 8 is a zero that the file did not touch.
  EXPECT_EQ(first_diff(panel_records[0].path, saved.panels[0].path, 8), -1);
  EXPECT_STREQ(panel_records[0].path + 8, "");  // the default's terminator
  EXPECT_STREQ(panel_records[0].group_mask, "*.*");
  EXPECT_STREQ(panel_records[1].path, "C:\\WORK");

  load_cut(5143);  // one byte short
  EXPECT_STREQ(panel_records[3].path, saved.panels[3].path);
  EXPECT_EQ(first_diff(panel_records[3].mask_history, saved.panels[3].mask_history, 103), -1);
}

TEST_F(SettingsTest, ForeignFileWithTheSignatureIsBroughtIntoRange) {
  for (uint32_t seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE(seed);
    reset_memory();
    // Odd seeds write a file of the right size, even ones a longer file of 7000 bytes, whose
    // excess must do no harm and be gone after the save.
    write_ini(image_with_signature(seed % 2 ? 5144 : 7000, seed));
    setup_load();
    expect_sane();
    // The shell goes on with it.
    EXPECT_EQ(setup_save(false), 0);
    EXPECT_EQ(read_ini().size(), 5144u);
    apply_colour_scheme();
    panel_geometry();
    for (Panel& p : panel_records) {
      char path[PANEL_PATH_BYTES];
      std::memcpy(path, p.path, sizeof path);
      // Works on a copy, as path_append changes its buffer. A path without room makes it return -1
      // and leave the buffer as it was, so the text is terminated either way.
      path_append(path, "QX.MNU");
      EXPECT_TRUE(terminated(path));
    }
  }
}

TEST_F(SettingsTest, MissingOrForeignFileGivesDefaults) {
  const Snapshot defaults = defaults_snapshot();
  struct Case {
    const char* what;
    void (*make)(const std::string& ini);
  } cases[] = {
      {"missing", [](const std::string&) {}},
      {"empty", [](const std::string& ini) { std::ofstream(ini, std::ios::binary); }},
      {"19 characters", [](const std::string& ini) { std::ofstream(ini) << "The Quillfen Comman"; }},
      {"other case", [](const std::string& ini) { std::ofstream(ini) << "The Quillfen CommanD...."; }},
      {"zero bytes",
       [](const std::string& ini) { std::ofstream(ini, std::ios::binary) << std::string(5144, '\0'); }},
      {"cut by a zero",
       [](const std::string& ini) {
         // The length is given because the text holds a zero byte: the 20 characters of the
         // signature and the zero make 21.
         std::ofstream(ini, std::ios::binary) << std::string("The Q\0uillfen Command", 21);
       }},
      {"fifo", [](const std::string& ini) { mkfifo(ini.c_str(), 0600); }},
      {"directory", [](const std::string& ini) { fs::create_directory(ini); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the file, FIFO or directory of the case before; on a missing path it does
    // nothing. The FIFO case matters because a plain open for reading waits for a writer, so a
    // load without a guard would hang here rather than fail.
    fs::remove_all(ini());
    reset_memory();
    c.make(ini());
    setup_load();
    expect_same(defaults);
  }
  // Without a home directory nothing is read.
  fs::remove_all(ini());
  // Puts a valid file with unusual values into the directory, so that a load with an empty home
  // would show it if it looked there anyway.
  fill_pattern(3);
  set_home(dir + "/");
  ASSERT_EQ(setup_save(false), 0);
  reset_memory();
  set_home("");
  setup_load();
  Snapshot want = defaults;
  std::memset(want.block.home_dir, 0, sizeof want.block.home_dir);
  expect_same(want);
  EXPECT_EQ(setup_save(false), -1);
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    std::string home;  // relative to the test directory
    void (*prepare)(const std::string& dir);
    bool needs_permissions;
  } cases[] = {
      {"home directory missing", "/missing/", [](const std::string&) {}, false},
      {"home is a file", "/plain/",
       [](const std::string& d) { std::ofstream(d + "/plain") << "x"; }, false},
      {"QX.INI is a directory", "/",
       [](const std::string& d) { fs::create_directory(d + "/QX.INI"); }, false},
      {"QX.INI read-only", "/",
       [](const std::string& d) {
         // Renaming over a file needs write access to its directory, not to the file, so refusing
         // a read-only QX.INI takes a check of its own. This case is expected to fail for root
         // too, unlike the read-only directory.
         std::ofstream(d + "/QX.INI") << "old";
         chmod((d + "/QX.INI").c_str(), 0444);
       },
       false},
      {"home directory read-only", "/",
       [](const std::string& d) {
         std::ofstream(d + "/QX.INI") << "old";
         chmod(d.c_str(), 0555);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_permissions && root) continue;  // root writes anyway
    // Undoes the previous case. The directory gets its permissions back first, since its entries
    // cannot be deleted without write access to it.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    for (auto& e : fs::directory_iterator(dir)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(e.path());
    }
    c.prepare(dir);
    const auto before = names();
    const bool old_file = fs::is_regular_file(ini());
    reset_memory();
    setup_defaults();
    set_home(dir + c.home);
    EXPECT_EQ(setup_save(false), -1);
    EXPECT_EQ(names(), before);  // no temporary file left
    if (old_file) {
      Bytes f = read_ini();
      EXPECT_EQ(std::string(f.begin(), f.end()), "old");
    }
  }
}

TEST_F(SettingsTest, SaveReplacesTheWholeFile) {
  std::ofstream(ini(), std::ios::binary) << std::string(9000, 'x');
  chmod(ini().c_str(), 0644);
  // With the mask at 0, the mode 0600 can only come from the save itself, neither from the user's
  // umask nor from the old file's 0644.
  const mode_t old_mask = umask(0);
  setup_defaults();
  EXPECT_EQ(setup_save(false), 0);
  umask(old_mask);
  EXPECT_EQ(read_ini().size(), 5144u);  // not 9000 with the old tail
  struct stat st {};
  ASSERT_EQ(stat(ini().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(names(), std::vector<std::string>{"QX.INI"});
  char attr[16] = {};
  ssize_t n = getxattr(ini().c_str(), "user.DOSATTRIB", attr, sizeof attr);
  // File systems without user attributes skip only this last part; the checks above have run by
  // then.
  if (n < 0 && (errno == ENOTSUP || errno == EOPNOTSUPP)) GTEST_SKIP() << "no xattrs here";
  ASSERT_EQ(n, 4);
  EXPECT_STREQ(attr, "0x04");
}

// The user's settings directory appears on the first save into it; a missing QX directory
// is not made (FailedSaveKeepsTheOldFile).
TEST_F(SettingsTest, FirstSaveMakesTheUsersSettingsDirectory) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  // Neither config nor config/qx exists yet. This home is the one XDG_CONFIG_HOME leads to, which
  // sets it apart from the missing home that makes a save fail.
  set_home(dir + "/config/qx/");
  setup_defaults();
  EXPECT_EQ(setup_save(false), 0);
  struct stat st {};
  ASSERT_EQ(stat((dir + "/config/qx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(fs::file_size(dir + "/config/qx/QX.INI"), 5144u);
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

namespace calls {
// The records of hook calls live at namespace scope, where plain functions can reach them. They
// outlast a test, so a test has to clear notices itself; asked holds the last question only.
std::vector<int> notices;
std::vector<int> asked;
int answer = 0;
void notice(int m) { notices.push_back(m); }
int ask(int title, int text, int buttons) {
  asked = {title, text, buttons};
  return answer;
}
}  // namespace calls

TEST_F(SettingsTest, SaveRequestModesAndTheNotice) {
  settings_hooks.notice = calls::notice;
  settings_hooks.ask_confirm = calls::ask;
  calls::notices.clear();
  setup_defaults();
  settings.state = 0;

  // Mode 0 only marks the save as pending; setup_pending_save carries it out and clears the mark.
  // Mode 1 asks first, and mode 2 saves at once without a question or a notice.
  EXPECT_EQ(setup_save_request(0), 0);
  EXPECT_EQ(+settings.state, ST_SAVE_PENDING);
  EXPECT_FALSE(fs::exists(ini()));
  setup_pending_save();
  EXPECT_EQ(+settings.state, 0u);
  EXPECT_TRUE(fs::exists(ini()));
  EXPECT_TRUE(calls::notices.empty());
  fs::remove(ini());

  calls::answer = 0;
  EXPECT_EQ(setup_save_request(1), -1);
  EXPECT_EQ(calls::asked,
            (std::vector<int>{MSG_SETUP, MSG_DO_YOU_WISH_TO_SAVE_SETUP, MSG_YES_NO_BUTTONS}));
  EXPECT_FALSE(fs::exists(ini()));
  EXPECT_TRUE(calls::notices.empty());

  calls::answer = 1;
  EXPECT_EQ(setup_save_request(1), 0);
  EXPECT_TRUE(fs::exists(ini()));
  EXPECT_EQ(calls::notices, (std::vector<int>{MSG_SAVE_QX_INI_FILE, 0}));
  EXPECT_EQ(+settings.state, ST_REDRAW_ALL | ST_REREAD);
  fs::remove(ini());

  calls::notices.clear();
  settings.state = 0;
  EXPECT_EQ(setup_save_request(2), 0);
  EXPECT_TRUE(fs::exists(ini()));
  EXPECT_TRUE(calls::notices.empty());
  EXPECT_EQ(+settings.state, 0u);

  // Without OPT_AUTO_SAVE this changes nothing; with it the save is marked as pending, not yet
  // done.
  setup_auto_save();
  EXPECT_EQ(+settings.state, 0u);
  settings.options |= OPT_AUTO_SAVE;
  setup_auto_save();
  EXPECT_EQ(+settings.state, ST_SAVE_PENDING);
}

namespace calls {
std::vector<std::string> failed;
void save_failed(const char* dir, const char* name) { failed.push_back(std::string(dir) + name); }
}  // namespace calls

TEST_F(SettingsTest, ASaveAskedForSaysWhenItFails) {
  settings_hooks.ask_confirm = calls::ask;
  settings_hooks.save_failed = calls::save_failed;
  calls::answer = 1;
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
  } cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"read-only",
       [](const std::string& p) {
         std::ofstream(p) << "old";
         chmod(p.c_str(), 0444);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(ini());
    c.make(ini());
    calls::failed.clear();
    setup_defaults();
    set_home(dir + "/");
    // The answer is 1, so the question is accepted and it is the save itself that fails. The hook
    // gets directory and name apart, and the recorder joins them.
    EXPECT_EQ(setup_save_request(1), -1);
    EXPECT_EQ(calls::failed, std::vector<std::string>{dir + "/QX.INI"});
    // Saves nobody asked for stay quiet.
    EXPECT_EQ(setup_save_request(2), -1);
    EXPECT_EQ(calls::failed.size(), 1u);
  }
  fs::remove_all(ini());
  calls::failed.clear();
  EXPECT_EQ(setup_save_request(1), 0);
  EXPECT_TRUE(calls::failed.empty());
}

TEST_F(SettingsTest, ASaveRemovesTheTemporaryFilesOfKilledSaves) {
  // Two names have to go: a1B2c3 and zzzzzz, six letters or digits and old. fresh1 fits the
  // pattern but is new, bak has only three characters, and a-b-c- has dashes.
  for (const char* n : {"QX.INI.a1B2c3", "QX.INI.zzzzzz", "QX.INI.fresh1", "QX.INI.bak", "QX.INI.a-b-c-"})
    std::ofstream(dir + "/" + n) << "x";
  struct timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* n : {"QX.INI.a1B2c3", "QX.INI.zzzzzz", "QX.INI.bak", "QX.INI.a-b-c-"})
    utimes((dir + "/" + n).c_str(), old);
  setup_defaults();
  EXPECT_EQ(setup_save(false), 0);
  auto kept = names();
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"QX.INI", "QX.INI.a-b-c-", "QX.INI.bak",
                                               "QX.INI.fresh1"}))
      << "only old ones of the save's own pattern go; one that may be a save under way stays";
}

TEST_F(SettingsTest, LoadRules) {
  setup_defaults();
  // Only the third panel is on while active_panel says 2, so the load has to choose between the
  // flags and the saved number.
  panel_records[0].flags &= ~PF_ON;
  panel_records[1].flags &= ~PF_ON;
  panel_records[2].flags |= PF_ON;
  settings.active_panel = 2;
  settings.options |= OPT_AUTO_MENUS;
  settings.state = ST_QUIT | ST_TRACE;
  std::strcpy(settings.command_line, "dir");
  // Changes the view mode without touching PF_FILE_LIST, so the cleared flag after the load shows
  // that it follows from the mode.
  panel_records[1].view_mode = VIEW_INFO;
  ASSERT_EQ(setup_save(false), 0);

  reset_memory();
  setup_load();
  EXPECT_EQ(active_panel(), &panel_records[2]);  // the first that is on, not the saved one
  EXPECT_TRUE(settings.options & OPT_RUN_MENU_NOW);
  EXPECT_EQ(+settings.state, 0x13u);
  EXPECT_STREQ(settings.command_line, "");
  EXPECT_FALSE(panel_records[1].flags & PF_FILE_LIST);
  EXPECT_TRUE(panel_records[0].flags & PF_FILE_LIST);

  // Loaded once per process.
  settings.options &= ~OPT_AUTO_MENUS;
  const Snapshot loaded = snapshot();
  write_ini(image_with_signature(5144, 9));
  setup_load();
  expect_same(loaded);

  // No panel on: the first in the ring.
  for (Panel& p : panel_records) p.flags &= ~PF_ON;
  ASSERT_EQ(setup_save(false), 0);
  reset_memory();
  setup_load();
  EXPECT_EQ(active_panel(), &panel_records[0]);
}

TEST_F(SettingsTest, SanitizeLeavesASaneBlockAlone) {
  setup_defaults();
  const Snapshot defaults = snapshot();
  sanitize_block(settings);
  for (Panel& p : panel_records) sanitize_panel(p);
  expect_same(defaults);
}

TEST_F(SettingsTest, HandedOverBlockIsBroughtIntoRange) {
  setup_defaults();
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    auto* bytes = reinterpret_cast<uint8_t*>(&settings);
    // Overwrites the block with random bytes but leaves the panels at their defaults, so
    // expect_sane tests the work of sanitize_block alone.
    for (size_t i = 0; i < sizeof settings; ++i) bytes[i] = static_cast<uint8_t>(rng());
    settings.state |= ST_NO_HISTORY;
    settings.command_line[0] = static_cast<char>(200 + round);
    sanitize_block(settings);
    // expect_sane asks for OPT_LOADED, which a load leaves set; no load took place here, so the
    // test sets it.
    settings.options |= OPT_LOADED;
    expect_sane();
    EXPECT_LE(static_cast<uint8_t>(settings.command_line[0]), 126);
    EXPECT_NE(panel_at(settings.ring_start), nullptr);
    EXPECT_LE(+settings.cmd_cursor, 127);
  }
}

TEST_F(SettingsTest, GeometryWithoutFullScreen) {
  setup_defaults();
  settings.options &= ~OPT_FULL_SCREEN;
  panel_records[2].flags |= PF_ON;
  panel_geometry();
  // Panel 0 shares the left half with panel 2, which is on, so it gets rows 1 to 11 and 3 * (11 -
  // 5) = 18 entries. Panel 3 is off, so panel 1 reaches down to row 15: 3 * (15 - 5) = 30.
  struct Want {
    int top, bottom, visible;
  } want[] = {{1, 11, 18}, {1, 15, 30}, {12, 22, 18}, {12, 22, 18}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(panel_records[i].window.top, want[i].top);
    EXPECT_EQ(panel_records[i].window.bottom, want[i].bottom);
    EXPECT_EQ(+panel_records[i].visible_count, want[i].visible);
  }
  // The menu bar moves the upper panels down; a panel placed by hand stays.
  panel_records[2].flags &= ~PF_ON;
  panel_records[1].flags |= PF_USER_POSITIONED;
  settings.options |= OPT_MENU_BAR;
  panel_geometry();
  // With panel 2 off, panel 0 gets 15 rows, as panel 1 had before, but one row further down: 2 to
  // 16. The lower panel 2 still starts at row 12.
  EXPECT_EQ(panel_records[0].window.top, 2);
  EXPECT_EQ(panel_records[0].window.bottom, 16);
  EXPECT_EQ(panel_records[1].window.top, 2);
  EXPECT_EQ(panel_records[1].window.bottom, 16);
  EXPECT_EQ(panel_records[2].window.top, 12);
}

TEST(PathAppend, JoinsWithOneBackslash) {
  struct Case {
    const char *dir, *name, *want;
  } cases[] = {
      {"C:\\", "QX.INI", "C:\\QX.INI"},
      {"C:\\DOS", "QX.INI", "C:\\DOS\\QX.INI"},
      {"C:\\DOS\\", "X", "C:\\DOS\\X"},
  };
  for (const Case& c : cases) {
    char buf[70] = {};
    std::strcpy(buf, c.dir);
    EXPECT_EQ(path_append(buf, c.name), 0);
    EXPECT_STREQ(buf, c.want);
  }
  // No size is passed, so the limit comes from the array type. C:\ABCDE has 8 characters; a
  // backslash, F and the end zero make 11 bytes, one too many for this array and just right for
  // the next. On failure the buffer stays unchanged.
  char small[10] = "C:\\ABCDE";
  EXPECT_EQ(path_append(small, "F"), -1);  // needs 11 bytes
  EXPECT_STREQ(small, "C:\\ABCDE");
  char exact[11] = "C:\\ABCDE";
  EXPECT_EQ(path_append(exact, "F"), 0);
  EXPECT_STREQ(exact, "C:\\ABCDE\\F");
}

// A value in qx is taken as it is, with no separator added; an empty one counts as unset.
// Otherwise the program path is cut behind its last separator, and a missing drive comes from the
// drive number: 4 puts D: before \TOOLS\, and a bare QX.EXE with 5 becomes E:\.
TEST(HomeDir, Rule) {
  struct Case {
    const char *qx, *program;
    int drive;
    const char* want;
  } cases[] = {
      {"/srv/qx", "/usr/bin/qx", 3, "/srv/qx"},
      {"D:\\QX", nullptr, 3, "D:\\QX"},
      {nullptr, "C:\\QX\\QX.EXE", 4, "C:\\QX\\"},
      {nullptr, "\\TOOLS\\QX.EXE", 4, "D:\\TOOLS\\"},
      {nullptr, "QX.EXE", 5, "E:\\"},
      {"", "/usr/local/bin/qx", 3, "/usr/local/bin/"},
      {nullptr, "/qx", 3, "/"},
  };
  for (const Case& c : cases) {
    char out[70] = "junk";
    EXPECT_EQ(home_dir_rule(out, c.qx, c.program, c.drive), 0);
    EXPECT_STREQ(out, c.want);
  }
  char out[70] = "junk";
  // 70 characters need 71 bytes with the end zero. On failure the output is made empty, so the
  // earlier content cannot pass for a directory.
  EXPECT_EQ(home_dir_rule(out, std::string(70, 'a').c_str(), nullptr, 3), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(home_dir_rule(out, nullptr, nullptr, 3), -1);
}

// The host's answers for the rule: which directory holds a QX.INI, and the user's own.
const char* g_has_ini = "";
const char* g_config = "";
bool fake_present(const char* dir, const char* name) {
  return std::strcmp(dir, g_has_ini) == 0 && std::strcmp(name, "QX.INI") == 0;
}
int fake_config(char* out, size_t size) {
  // An empty g_config plays a host without a home directory; a length equal to size is refused
  // because the end zero needs a byte as well.
  if (!*g_config || std::strlen(g_config) >= size) return -1;
  std::strcpy(out, g_config);
  return 0;
}

TEST(HomeDir, FromTheEnvironmentTheProgramOrTheUsersOwn) {
  const char* old = std::getenv("QX");
  std::string saved = old ? old : "";
  SetupFileAccess host = setup_file_access;
  setup_file_access.present = fake_present;
  setup_file_access.config_dir = fake_config;
  // A named string, because the cases below keep its c_str(). Its directory is 5 + 70 + 5 = 80
  // characters long, and the user's own directory is wanted instead.
  const std::string deep = "/opt/" + std::string(70, 'd') + "/bin/qx";
  struct Case {
    const char *qx, *program, *has_ini, *config;
    int result;
    const char* want;
  } cases[] = {
      {"/tmp/qx-home", "/opt/qx/bin/qx", "", "/home/u/.config/qx/", 0, "/tmp/qx-home"},
      {nullptr, "/opt/qx/bin/qx", "/opt/qx/bin/", "/home/u/.config/qx/", 0, "/opt/qx/bin/"},
      {nullptr, "/usr/bin/qx", "", "/home/u/.config/qx/", 0, "/home/u/.config/qx/"},
      {"", "/usr/bin/qx", "", "/home/u/.config/qx/", 0, "/home/u/.config/qx/"},
      {nullptr, deep.c_str(), deep.c_str(), "/home/u/.config/qx/", 0, "/home/u/.config/qx/"},
      {nullptr, "C:\\QX\\QX.EXE", "C:\\QX\\", "/home/u/.config/qx/", 0, "C:\\QX\\"},
      {nullptr, "/usr/bin/qx", "", "", -1, ""},  // no HOME: nothing to load from or save to
  };
  // The cases show the order of the search: QX when set and not empty, then the program's
  // directory if it holds a QX.INI, then the user's own. When all of them fail, the result is -1
  // and home_dir is empty.
  for (const Case& c : cases) {
    if (c.qx)
      setenv("QX", c.qx, 1);
    else
      unsetenv("QX");
    set_program_path(c.program);
    g_has_ini = c.has_ini;
    g_config = c.config;
    EXPECT_EQ(find_home_dir(), c.result) << c.program;
    EXPECT_STREQ(settings.home_dir, c.want) << c.program;
  }
  setup_file_access = host;
  // QX would win over the other sources, so it has to be unset for the host cases below.
  unsetenv("QX");
  // On the host: a build tree (where this test program runs) is written by its user, yet holds
  // no settings; a copy whose QX.INI stands beside it keeps them there; a directory named
  // QX.INI is no setup file.
  const std::string tmp = host_temp_dir("qx-home");
  ASSERT_FALSE(tmp.empty());
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", (tmp + "/config").c_str(), 1);
  fs::create_directories(tmp + "/portable");
  std::ofstream(tmp + "/portable/QX.INI") << "x";
  fs::create_directories(tmp + "/odd/QX.INI");
  struct HostCase {
    std::string program, want;
  } host_cases[] = {
      {"", tmp + "/config/qx/"},  // the running test program
      {tmp + "/portable/qx", tmp + "/portable/"},
      {tmp + "/odd/qx", tmp + "/config/qx/"},
  };
  for (const HostCase& c : host_cases) {
    set_program_path(c.program.empty() ? nullptr : c.program.c_str());
    EXPECT_EQ(find_home_dir(), 0) << c.program;
    // The temporary path may be too long for home_dir; then only the result is checked.
    if (c.want.size() < sizeof settings.home_dir) {
      EXPECT_EQ(settings.home_dir, c.want);
    }
  }
  if (old_xdg)
    setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(tmp);
  set_program_path(nullptr);
  settings.program_path = 0x1A2B0010;  // a starter's own address means nothing here
  EXPECT_EQ(program_path(), nullptr);
  if (old) setenv("QX", saved.c_str(), 1);
}

}  // namespace
