// The file-name dialog: the name field, the file list in three columns, the subdirectories, the
// drive row; and the pieces it is made of (reading names, checking a typed name, the drives).
#include "file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dos.h"
#include "edit_line.h"
#include "msg_box.h"
#include "pc.h"
#include "pick_list.h"
#include "screen.h"
#include "text_util.h"
#include "ui_hooks.h"

namespace {

constexpr int kMaxPath = 131;
constexpr int kFilesBytes = 12000;
// Holds 123 directory records of 13 bytes, 1599 in all.
constexpr int kDirsBytes = 1600;
constexpr int kDirRecord = 13;

// ask_file_name returns a pointer to this buffer, so the result outlives the dialog but the next
// call overwrites it.
char g_result[kMaxPath + 16];

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}
std::string uppered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(cp866_upper(static_cast<uint8_t>(c)));
  return out;
}

// True for the one fail code and for the 13 codes from the critical base on. Callers turn these
// into -3 or a retry question, and other failures into an invalid name.
bool disk_error(int r) { return r == -DOS_E_FAIL_CRITICAL || (r <= -DOS_E_CRITICAL_BASE && r > -DOS_E_CRITICAL_BASE - 13); }

// A name part: at most 8 characters, a dot and at most 3 more, not starting with a dot.
bool valid_name(std::string_view n) {
  if (n.empty() || n[0] == '.') return false;
  const size_t dot = n.find('.');
  const std::string_view base = n.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : n.substr(dot + 1);
  // "readme.txt" splits into 6 and 3 characters and passes; "a.b.c" fails because its extension
  // "b.c" holds another dot. Wildcards are not refused here: parse_file_name sorts them out
  // beforehand.
  if (base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
  return n.find_first_of("\\/:\"<>|+=;,[] ") == std::string_view::npos;
}

// Enters `dir` ("X:\A\B\") and goes back: 0 when it exists, -1 when not, -3 a disk error.
int directory_exists(const std::string& dir) {
  const int drive = cp866_upper(static_cast<uint8_t>(dir[0])) - 'A';
  char old[DOS_PATH_BUF];
  // The drive's current directory is noted first, since the test below really changes it and has
  // to put it back.
  if (dos_getcwd(drive, old, sizeof old) < 0) return -1;
  // The trailing backslash is taken off except for a root such as "C:\", which is 3 characters
  // long.
  std::string path = dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir;
  const int r = dos_chdir(path);
  if (r < 0) return disk_error(r) ? -3 : -1;
  dos_chdir(std::string(dir.substr(0, 2)) + "\\" + old);
  return 0;
}

std::string current_directory() {
  const int drive = dos_get_drive();
  char cwd[DOS_PATH_BUF];
  // When the current directory can't be read, the root of the drive is used. The result ends in a
  // backslash in either case, which callers rely on when they append a name.
  if (dos_getcwd(drive, cwd, sizeof cwd) < 0) cwd[0] = 0;
  std::string dir(1, static_cast<char>('A' + drive));
  dir += ":\\";
  dir += cwd;
  if (dir.back() != '\\') dir += '\\';
  return dir;
}

}  // namespace

uint32_t existing_drives() {
  uint32_t mask = 0;
  for (int d = 0; d < 26; ++d)
    if (dos_drive_exists(d)) mask |= 1u << d;
  // With a single diskette drive, B: is only a second name for A:, so its bit is cleared.
  if (dos_diskette_drives() == 1) mask &= ~2u;
  return mask;
}

int read_names(const char* path, char* buffer, int size, int kind) {
  // Results below zero are -3 for a missing or overlong path, -2 when the names don't fit the
  // buffer and -1 for a disk error; otherwise the number of names is returned.
  if (!path || std::strlen(path) > kMaxPath) return -3;
  std::string pattern = path;
  if (kind == NAMES_DIRS) {
    // The caller's mask is replaced by "*.*" behind the last separator. Without a separator, npos
    // + 1 wraps to 0 and the pattern is just "*.*".
    const size_t slash = pattern.find_last_of("\\:");
    pattern = pattern.substr(0, slash + 1) + "*.*";
  }
  const uint8_t mask = kind == NAMES_DIRS ? DOS_A_DIR | DOS_A_HIDDEN | DOS_A_SYSTEM
                                          : DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE;
  std::vector<std::string> names;
  DosFind f;
  int r = dos_find_first(pattern, mask, f);
  for (; r == 0; r = dos_find_next(f)) {
    const bool dir = f.attr & DOS_A_DIR;
    // A search with the directory attribute also returns plain files, so these are dropped here.
    // "." is dropped as well, but ".." stays as the way up.
    if (kind == NAMES_DIRS ? !dir || std::strcmp(f.name, ".") == 0 : dir || (f.attr & DOS_A_VOLUME)) continue;
    names.push_back(kind == NAMES_DIRS ? std::string(f.name) : lowered(f.name));
  }
  // These three codes just mean that there are no more names, or none at all; an unknown path
  // gives an empty list, not an error.
  if (r != -DOS_E_NO_MORE_FILES && r != -DOS_E_FILE_NOT_FOUND && r != -DOS_E_PATH_NOT_FOUND) return -1;
  std::sort(names.begin(), names.end());
  const int record = kind == NAMES_DIRS ? kDirRecord : kNameRecord;
  // Checked before the buffer is touched, so it keeps its content when the names don't fit.
  if (static_cast<int>(names.size()) * record > size) return -2;
  std::memset(buffer, 0, static_cast<size_t>(names.size()) * record);
  // A directory record keeps its last byte zero and can be read as a string. A file record may be
  // filled to its end, so its readers must add the zero themselves.
  for (size_t i = 0; i < names.size(); ++i)
    std::memcpy(buffer + i * record, names[i].data(), std::min<size_t>(names[i].size(), record - (kind == NAMES_DIRS)));
  return static_cast<int>(names.size());
}

int parse_file_name(char* directory, char* name, const char* typed, const char* mask) {
  // Returns 1 when a file is named, 0 for a directory or a mask, -1 for bad input and -3 for a
  // disk error. Directory and name are both input and output and are written only on 0 or 1. The
  // directory must not be empty on entry.
  if (!directory || !name || !typed) return -1;
  std::string t = typed;
  std::replace(t.begin(), t.end(), '/', '\\');
  std::string dir = directory;
  // "C:\DOS\*.exe" is cut into the directory part "C:\DOS\" and the name part "*.exe".
  const size_t cut = t.find_last_of("\\:");
  std::string part = cut == std::string::npos ? t : t.substr(cut + 1);
  std::string dir_part = cut == std::string::npos ? "" : t.substr(0, cut + 1);
  if (dir_part.size() >= 2 && dir_part[1] == ':') {
    const int drive = cp866_upper(static_cast<uint8_t>(dir_part[0])) - 'A';
    if (drive < 0 || drive >= 26 || !dos_drive_exists(drive)) return -1;
    std::string rest = dir_part.substr(2);
    if (rest.empty()) {
      // A drive alone: its current directory.
      char cwd[DOS_PATH_BUF];
      if (dos_getcwd(drive, cwd, sizeof cwd) < 0) return -3;
      dir = std::string(1, static_cast<char>('A' + drive)) + ":\\" + cwd;
    } else {
      dir = dir_part.substr(0, 2) + rest;
    }
  } else if (!dir_part.empty()) {
    // Relative to the listed directory; a leading backslash is passed over.
    const size_t skip = dir_part.find_first_not_of('\\');
    dir += skip == std::string::npos ? "" : dir_part.substr(skip);
  }
  if (dir.back() != '\\') dir += '\\';
  // A name part that is a directory (or "..") is entered.
  if (part == ".." || part == ".") {
    dir += part + "\\";
    part.clear();
  } else if (!part.empty() && part.find_first_of("*?") == std::string::npos) {
    // A failing call is no error here: the name may belong to a file that doesn't exist yet, and
    // it is then handled as a file name.
    const int a = dos_get_attr(dir + part);
    if (a >= 0 && (a & DOS_A_DIR)) {
      dir += part + "\\";
      part.clear();
    }
  }
  if (dir.size() > kMaxPath) return -1;
  char full[DOS_PATH_BUF + 8];
  // The path is resolved without its trailing backslash, except for a root, and gets it back
  // below. This also removes the "." and ".." steps added above.
  const std::string bare = dir.size() > 3 ? dir.substr(0, dir.size() - 1) : dir;
  const int f = dos_fullpath(bare, full, sizeof full);
  if (f < 0) return disk_error(f) ? -3 : -1;
  dir = full;
  if (dir.back() != '\\') dir += '\\';
  if (const int e = directory_exists(dir)) return e;
  int result = 0;
  std::string new_name = name;
  // Without a name part the previous mask stays: entering SUB while "*.exe" is listed shows
  // "*.exe" in the new directory.
  if (part.empty()) {
    if (new_name.empty()) new_name = mask ? mask : "*.*";
  } else if (part.find_first_of("*?") != std::string::npos) {
    // The longest 8.3 mask has 12 characters, which with the zero just fills the caller's 13
    // bytes.
    if (part.size() > 12) return -1;
    new_name = lowered(part);
  } else {
    if (!valid_name(part)) return -1;
    new_name = lowered(part);
    result = 1;
  }
  // Directories are kept in upper case and names in lower case. The drive row and the speed search
  // compare single characters and depend on this.
  std::snprintf(directory, 128, "%s", uppered(dir).c_str());
  std::snprintf(name, 13, "%s", new_name.c_str());
  return result;
}

namespace {

// With one of these as its idle check a list draws itself and returns, which is how the show
// methods paint the lists without running them.
int stop_at_once(ColumnListSpec*) { return 1; }
int stop_list_at_once(ListSpec*) { return 1; }

enum Focus { FIELD, FILES, DIRS, DRIVES };

class FileDialog {
 public:
  FileDialog(int bg, int fg) {
    // Two zeros would give text in the colour of its background, so they choose background 7.
    if (bg == 0 && fg == 0) bg = 7;
    bg_ = static_cast<uint8_t>(bg);
    fg_ = static_cast<uint8_t>(fg);
    // The bar takes the complement of the colour, brought down to 0 to 7. Background 7 and
    // foreground 0 give a bar of background 0 and foreground 7.
    bar_bg_ = static_cast<uint8_t>(15 - bg > 7 ? 15 - bg - 8 : 15 - bg);
    bar_fg_ = static_cast<uint8_t>(15 - fg > 7 ? 15 - fg - 8 : 15 - fg);
    // The places are fixed, and draw_frame, mouse and edit_field repeat many of them as plain
    // screen coordinates, so moving a box means changing those too.
    box_ = frame(4, 9, 22, 72, FRAME_SINGLE);
    box_.flags = WF_SHADOW;
    files_box_ = frame(8, 11, 17, 54, FRAME_SINGLE);
    dirs_box_ = frame(8, 57, 17, 70, FRAME_SINGLE);
    drives_box_ = frame(19, 18, 19, 70, FRAME_NONE);
    uint32_t mask = existing_drives();
    for (int d = 0; d < 26; ++d)
      if (mask & (1u << d)) drives_ += std::string("[") + static_cast<char>('A' + d) + "]";
  }

  const char* run(const char* initial) {
    if (win_open(SAVE_WHOLE, &box_) != 0) return nullptr;
    // Its place is fixed: at a new size it is drawn again whole where it stood.
    BoxRedraw redraw([this] {
      win_redraw(&box_);
      draw_frame();
      // Before read_lists has filled the specs there are no lists to draw.
      if (!files_spec_.box) return;
      show_path();
      show_files();
      show_dirs();
    });
    draw_frame();
    dir_ = f2_dir_ = current_directory();
    std::snprintf(field_, sizeof field_, "%s", initial);
    g_result[0] = 0;
    Focus focus = FIELD;
    // The initial text is checked before any input: one that already names a file ends the dialog
    // at once, otherwise its directory and mask fill the lists.
    bool check = true;
    for (;;) {
      if (check) {
        check = false;
        const int r = check_field();
        if (r == 1) break;
        if (r == 0) focus = FIELD;
      }
      EventRecord ev{};
      int action = 0;  // 0 go on, 1 check the field, 2 finish, -1 cancel
      switch (focus) {
        case FIELD: action = edit_field(ev, focus); break;
        case FILES: action = file_list(ev, focus); break;
        case DIRS: action = dir_list(ev, focus); break;
        case DRIVES: action = drive_row(ev, focus); break;
      }
      if (action == -1) {
        // An empty result is what makes the return below answer null.
        g_result[0] = 0;
        break;
      }
      if (action == 2) break;
      if (action == 1) check = true;
    }
    win_close();
    return g_result[0] ? g_result : nullptr;
  }

 private:
  WindowSpec frame(int top, int left, int bottom, int right, int style) const {
    WindowSpec w{};
    w.frame_style = static_cast<int16_t>(style);
    w.body_bg = w.frame_bg = w.title_bg = bg_;
    w.body_fg = w.frame_fg = w.title_fg = fg_;
    w.fill_char = ' ';
    w.top = box_coord(top), w.left = box_coord(left), w.bottom = box_coord(bottom), w.right = box_coord(right);
    return w;
  }

  void draw_frame() {
    const WindowSpec& w = box_;
    win_text(&w, 1, 2, "File name: [", bg_, fg_, 0);
    win_text(&w, 1, 61, "]", bg_, fg_, 0);
    // Row 16 of the box is screen row 20. The 62 cells fill columns 10 to 71, and the direct
    // writes below set the pieces on the frame at columns 9 and 72 and the divider at column 38.
    win_fill(&w, 16, 1, 196, bg_, fg_, 62, 0);
    scr_text(20, 9, "\xc3", bg_, fg_, 0);
    scr_text(20, 72, "\xb4", bg_, fg_, 0);
    scr_text(20, 38, "\xc2", bg_, fg_, 0);
    scr_text(21, 38, "\xb3", bg_, fg_, 0);
    scr_text(22, 38, "\xc1", bg_, fg_, 0);
    win_text(&w, 15, 2, "Drive:", bg_, fg_, 0);
    win_text(&w, 17, 2, "< F2 > = Current directory", bg_, fg_, 0);
    win_text(&w, 17, 36, "< Ok >", bg_, fg_, 0);
    win_text(&w, 17, 46, "< Cancel >", bg_, fg_, 0);
    show_drives();
  }

  void message(const char* text, const char* buttons) { msg_box(&alert_spec, text, buttons, 0); }

  // Step 2 and 3: 1 the field names a file (the result is set), 0 the lists were read, -1 the
  // field is to be edited again.
  int check_field() {
    for (;;) {
      // Works on copies, so a bad entry leaves the listed directory and mask as they were.
      char dir[128], name[13];
      std::snprintf(dir, sizeof dir, "%s", dir_.c_str());
      std::snprintf(name, sizeof name, "%s", name_.c_str());
      const int r = parse_file_name(dir, name, field_, "*.*");
      if (r == 1) {
        std::snprintf(g_result, sizeof g_result, "%s%s", dir, name);
        return 1;
      }
      if (r == -3) {
        std::string text = "Error on drive A:";
        // Index 15 is the drive letter in the message: the typed drive if the field starts with
        // one, otherwise the listed one.
        text[15] = field_[1] == ':' ? static_cast<char>(cp866_upper(static_cast<uint8_t>(field_[0]))) : dir_[0];
        if (msg_box(&alert_spec, text.c_str(), " Retry @ Abort ", 0) == 0) continue;
        return -1;
      }
      if (r == -1) {
        message("Invalid directory or file specification", "  Ok  ");
        return -1;
      }
      if (r == -2) {
        message("   Out of memory   ", "  Ok  ");
        return -1;
      }
      dir_ = dir;
      name_ = name;
      // Once the directory has been taken over, the field keeps just the mask: "SUB\*.c" becomes
      // "*.c".
      std::snprintf(field_, sizeof field_, "%s", name_.c_str());
      return read_lists() ? 0 : -1;
    }
  }

  bool read_lists() {
    for (;;) {
      const int nf = read_names((dir_ + name_).c_str(), files_, kFilesBytes, NAMES_FILES);
      const int nd = read_names((dir_ + "*.*").c_str(), dirs_, kDirsBytes, NAMES_DIRS);
      // A retry reads both lists again, so they come from the same attempt. After Abort the specs
      // below are not rebuilt.
      if (nf == -1 || nd == -1) {
        std::string text = "Error on drive A:";
        text[15] = dir_[0];
        if (msg_box(&alert_spec, text.c_str(), " Retry @ Abort ", 0) == 0) continue;
        return false;
      }
      file_count_ = std::max(nf, 0);
      dir_count_ = std::max(nd, 0);
      break;
    }
    // The new specs start both lists at their first entry and set the box pointer that the redraw
    // in run() tests.
    files_spec_ = ColumnListSpec{&files_box_, files_, static_cast<uint16_t>(file_count_), kNameRecord, 1, 1, 3,
                                 0, 0, 0x1000 + 0x0800 + 0x0100 + 0x0010 + 0x0004, bar_bg_, bar_fg_, nullptr};
    dirs_spec_ = ListSpec{&dirs_box_, dirs_, static_cast<uint16_t>(dir_count_), kDirRecord, 0, 0,
                          0x1000 + 0x0800 + 0x0100 + 0x0010 + 0x0004, bar_bg_, bar_fg_, nullptr};
    show_path();
    show_files();
    show_dirs();
    return true;
  }

  void show_path() {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%.62s", dir_.c_str());
    // The padding wipes the rest of a longer path shown before.
    win_text(&box_, 3, 2, shown, bg_, fg_, TX_PAD | 62);
  }

  void show_files() {
    files_spec_.idle_check = stop_at_once;
    pick_columns(&files_spec_, nullptr);
    // Cleared again so that the next real run of the list waits for input.
    files_spec_.idle_check = nullptr;
  }
  void show_dirs() {
    dirs_spec_.idle_check = stop_list_at_once;
    pick_list(&dirs_spec_, nullptr);
    dirs_spec_.idle_check = nullptr;
  }
  void show_drives() {
    // Three characters make one entry, as in "[C]". The spec is rebuilt from its own top and
    // current, so the chosen drive stays selected across a redraw.
    drives_spec_ = ColumnListSpec{&drives_box_, drives_.data(), static_cast<uint16_t>(drives_.size() / 3), 3, 0, 2, 10,
                                  drives_spec_.top, drives_spec_.current, 0x1000 + 0x0004, bar_bg_, bar_fg_,
                                  stop_at_once};
    pick_columns(&drives_spec_, nullptr);
    drives_spec_.idle_check = nullptr;
  }

  // F2: the directory at entry in front of the field's text.
  void f2() {
    // Goes through a separate string because the field is both source and target. With "C:\WORK\"
    // as the directory at entry, "*.c" becomes "C:\WORK\*.c".
    std::string t = f2_dir_ + field_;
    std::snprintf(field_, sizeof field_, "%s", t.c_str());
  }

  // A left click outside the part that has the focus: the list it falls in gets it next.
  int mouse(const EventRecord& ev, Focus& focus, bool files_focus) {
    const int row = ev.row(), col = ev.column();
    auto in = [&](const WindowSpec& w) { return row >= w.top && row <= w.bottom && col >= w.left && col <= w.right; };
    const int left = box_.left;
    if (in(files_box_) || in(dirs_box_) || in(drives_box_)) {
      focus = in(files_box_) ? FILES : in(dirs_box_) ? DIRS : DRIVES;
      // The click is kept and handed to the list as its first event, so a single click both moves
      // the focus and acts in the list.
      pending_ = ev;
      has_pending_ = true;
    } else if (row == 5 && col >= 23 && col <= 69) {
      focus = FIELD;
    } else if (row == 21 && col >= left + 1 && col <= left + 29) {
      f2();
      return 1;
    } else if (row == 21 && col >= left + 46 && col <= left + 55) {
      flash(46, "< Cancel >");
      return -1;
    } else if (row == 21 && col >= left + 36 && col <= left + 41 && files_focus && file_count_) {
      flash(36, "< Ok >");
      return choose_file();
    }
    return 0;
  }

  void flash(int col, const char* text) {
    win_text(&box_, 17, col, text, bar_bg_, bar_fg_, 0);
    pc_delay_ms(200);
    win_text(&box_, 17, col, text, bg_, fg_, 0);
  }

  int choose_file() {
    // The extra zero byte ends a name that fills its whole record.
    char name[kNameRecord + 1] = {};
    std::memcpy(name, files_ + files_spec_.current * kNameRecord, kNameRecord);
    std::snprintf(g_result, sizeof g_result, "%s%s", dir_.c_str(), name);
    return 2;
  }

  int edit_field(EventRecord& ev, Focus& focus) {
    EditLine line{field_, 130, 5, 23, 69, bg_, fg_, EL_PRESELECT | EL_SHOW_SELECT};
    const int r = edit_line(&line, &ev);
    if (r >= 0) {
      // Enter on an empty field brings the current mask back, so the check that follows has
      // something to work on.
      if (r == 0) std::snprintf(field_, sizeof field_, "%s", name_.empty() ? "*.*" : name_.c_str());
      return 1;
    }
    if (r == -1) return -1;
    if (r == -3) return mouse(ev, focus, false);
    // Reached when the editor stopped at a key it doesn't handle; the text typed so far is already
    // back in the field.
    switch (ev.code) {
      case EV_ESC: return -1;
      case EV_F2: f2(); return 1;
      case EV_DOWN:
      case EV_TAB: focus = FILES; return 0;
      default: return 0;
    }
  }

  uint16_t list_flags() {
    uint16_t f = 0x1000 + 0x0800 + 0x0100 + 0x0010 + 0x0004;
    // Has to be asked before take_pending, which hands over the waiting click and clears the mark.
    if (has_pending_) f |= PL_FIRST_EVENT;
    return f;
  }
  void take_pending(EventRecord& ev) {
    if (has_pending_) ev = pending_;
    has_pending_ = false;
  }

  int file_list(EventRecord& ev, Focus& focus) {
    files_spec_.flags = list_flags();
    take_pending(ev);
    const int r = pick_columns(&files_spec_, &ev);
    if (r == PL_CHOSEN) return file_count_ ? choose_file() : 0;
    if (r == PL_CANCEL) return -1;
    if (r == PL_CLICK_OUTSIDE) return mouse(ev, focus, true);
    if (r != PL_KEY) return 0;
    // Tab goes round from the field to the files, the directories, the drives and back. Printable
    // characters other than the blank start a speed search.
    if (ev.code == EV_TAB) focus = DIRS;
    else if (ev.code == EV_F2) return f2(), focus = FIELD, 1;
    else if (ev.code > 32 && ev.code < 256) speed_search(static_cast<char>(lower(static_cast<char>(ev.code))));
    return 0;
  }

  void speed_search(char c) {
    const int n = file_count_;
    if (n == 0) return play_tune(3, 20, "C");
    const int cur = files_spec_.current;
    // When the current entry already begins with the character the search starts behind it, so
    // pressing the key again steps through the matches. With 5 files and entry 1 current it looks
    // at 2, 3, 4, 0 and at last 1.
    const int start = files_[cur * kNameRecord] == c ? cur + 1 : cur;
    for (int k = 0; k < n; ++k) {
      const int i = (start + k) % n;
      if (files_[i * kNameRecord] != c) continue;
      files_spec_.current = static_cast<uint16_t>(i);
      // The list scrolls only when the match lies outside the 23 entries from top on. Entry 30
      // then gives top 18, and entries below 20 go back to top 0.
      if (i < files_spec_.top || i >= files_spec_.top + 23)
        files_spec_.top = static_cast<uint16_t>(i < 20 ? 0 : i - 12);
      show_files();
      return;
    }
    play_tune(3, 20, "C");
  }

  int dir_list(EventRecord& ev, Focus& focus) {
    dirs_spec_.flags = list_flags();
    take_pending(ev);
    const int r = pick_list(&dirs_spec_, &ev);
    if (r == PL_CHOSEN && dir_count_) {
      std::string d(dirs_ + dirs_spec_.current * kDirRecord);
      if (d == "..") {
        // Looks for the last backslash before the closing one: "C:\A\B\" is cut to "C:\A\". A root
        // has nothing above it and stays.
        const size_t end = dir_.find_last_of('\\', dir_.size() - 2);
        if (end != std::string::npos && dir_.size() > 3) dir_ = dir_.substr(0, end + 1);
      } else {
        dir_ += d + "\\";
      }
      // Reset here as well because read_lists rebuilds the specs only when reading succeeds.
      dirs_spec_.current = dirs_spec_.top = 0;
      files_spec_.current = files_spec_.top = 0;
      read_lists();
      return 0;
    }
    if (r == PL_CANCEL) return -1;
    if (r == PL_CLICK_OUTSIDE) return mouse(ev, focus, false);
    if (r == PL_KEY && ev.code == EV_TAB) focus = DRIVES;
    if (r == PL_KEY && ev.code == EV_F2) return f2(), focus = FIELD, 1;
    return 0;
  }

  int drive_row(EventRecord& ev, Focus& focus) {
    drives_spec_.flags = static_cast<uint16_t>(0x1000 + 0x0004 + (has_pending_ ? PL_FIRST_EVENT : 0));
    take_pending(ev);
    const int r = pick_columns(&drives_spec_, &ev);
    // Draws the row again after the run and clears the first-event flag with the rebuilt spec; the
    // selection survives, so it can still be read below.
    show_drives();
    if (r == PL_CHOSEN) {
      const char letter = drives_[drives_spec_.current * 3 + 1];
      focus = FIELD;
      if (letter == dir_[0]) return 0;
      // With D: chosen, "*.txt" becomes "D:*.txt", which parse_file_name takes as the current
      // directory of that drive with the mask kept.
      std::string t = std::string(1, letter) + ":" + field_;
      std::snprintf(field_, sizeof field_, "%s", t.c_str());
      return 1;
    }
    if (r == PL_CANCEL) return -1;
    if (r == PL_CLICK_OUTSIDE) return mouse(ev, focus, false);
    if (r == PL_KEY && ev.code == EV_TAB) focus = FIELD;
    if (r == PL_KEY && ev.code == EV_F2) return f2(), focus = FIELD, 1;
    return 0;
  }

  uint8_t bg_, fg_, bar_bg_, bar_fg_;
  WindowSpec box_{}, files_box_{}, dirs_box_{}, drives_box_{};
  // dir_ ends in a backslash wherever it is set, so names are simply appended. f2_dir_ is set once
  // in run() and stays at the directory of entry.
  std::string dir_, f2_dir_, name_, drives_;
  char field_[kMaxPath + 2] = {};
  char files_[kFilesBytes] = {};
  char dirs_[kDirsBytes] = {};
  int file_count_ = 0, dir_count_ = 0;
  // The specs point into this object's own boxes and buffers, so it must stay in place while they
  // are in use.
  ColumnListSpec files_spec_{}, drives_spec_{};
  ListSpec dirs_spec_{};
  EventRecord pending_{};
  bool has_pending_ = false;
};

}  // namespace

const char* ask_file_name(const char* initial, int bg, int fg) {
  if (!initial) initial = "";
  // A longer text would not fit the field. Null is also the answer when the user cancels or the
  // box can't be opened.
  if (std::strlen(initial) > kMaxPath) return nullptr;
  // Kept off the stack: the two name buffers alone take 13600 bytes.
  auto dialog = std::make_unique<FileDialog>(bg, fg);
  return dialog->run(initial);
}
