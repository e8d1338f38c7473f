// F5 and F6: what is to be copied, the prompt, the space check, the items one by one.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "ask.h"
#include "copy_internal.h"
#include "dos.h"
#include "entry_fields.h"
#include "messages.h"
#include "msg_box.h"
#include "panels.h"
#include "settings.h"
#include "tree.h"

uint8_t copy_mode = CM_COPY;
uint8_t copy_flags = 0;

namespace {

// A larger block than a 16-bit buffer: per-call costs would otherwise dominate a big copy.
constexpr int kBufferSize = 1 << 20;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool done_with_item() { return copy_flags & (CF_DISK_FULL | CF_FAILED | CF_SKIP); }

void size_directory(Panel& p, FileEntry& e, bool& status_open) {
  if (settings.options & OPT_SUBDIR_SIZES) return;
  e.size = calc_dir_size(p.path, e.name, status_open);
  p.flags &= ~PF_DIR_SIZES;
  p.flags |= PF_REDRAW;
}

// "Copy 3 files and 2 Directories ( 1,234 bytes ) to", or with the one entry's name.
std::string build_prompt(Panel& p, int mode, int& marked) {
  FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  int nfiles = 0, ndirs = 0;
  bool status_open = false;
  for (int i = 0; i < n; ++i) {
    FileEntry& e = files[i];
    if (!(e.flags & FE_MARKED) || e.name[0] == '.') continue;
    if (e.attr & DOS_A_DIR) {
      ++ndirs;
      size_directory(p, e, status_open);
    } else {
      ++nfiles;
    }
    copy_op.total_bytes += e.size;
  }
  marked = nfiles + ndirs;
  std::string s = message_text(mode == CM_COPY ? MSG_COPY : MSG_RENAME_OR_MOVE);
  if (marked) {
    s += selection_counts(nfiles, ndirs);
  } else {
    FileEntry& e = files[panel_current(p)];
    if (e.attr & DOS_A_DIR && e.name[0] != '.') size_directory(p, e, status_open);
    s += std::string("\"") + e.name + "\"";
    copy_op.total_bytes = e.size;
  }
  if (status_open) status_window(STATUS_CLOSE, nullptr);
  s += " ( " + number_text(copy_op.total_bytes, panel_country.thousands) +
       message_text(MSG_BYTES_TO);
  return s;
}

bool enough_space(char target_drive) {
  disk_error_clear();
  DosSpace space{};
  int r = dos_disk_space(target_drive - 'A', space);
  if (disk_error_happened()) return false;
  if (r < 0 || space.free_bytes >= copy_op.total_bytes) return true;
  WindowSpec style = copy_op.question;
  return msg_box(&style, message_text(MSG_NOT_ENOUGH_SPACE), message_text(MSG_CONTINUE_CANCEL),
                 MB_EXPLODE) == 0;
}

bool allocate_buffer() {
  for (int size = kBufferSize; size > 0; size = size / 10 * 9) {
    try {
      copy_op.buffer.resize(static_cast<size_t>(size));
      copy_op.block = size;
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  return false;
}

// Moved sources wait for one sync of their copies' file systems, rather than one a file; so
// many stay that a move within a file system (across drives) keeps that much twice at most.
constexpr size_t kBatchItems = 16384;
constexpr uint64_t kBatchBytes = 256ull << 20;

// A copied item whose source is still there: the copy's path, seen again after the sync.
bool copy_still_there(const CopyOp::Pending& item) {
  const int attr = dos_get_attr(item.copy);
  return attr >= 0 && static_cast<bool>(attr & DOS_A_DIR) == item.dir;
}

// The sync, then the sources of the batch. One whose copy cannot be kept or is gone stays,
// marked, so the user sees what stayed.
void delete_synced(Panel& p) {
  copy_op.synced_bytes = copy_op.done_bytes;
  if (copy_op.pending.empty()) return;
  disk_error_clear();
  const bool synced = dos_commit_noted() == 0;
  if (!synced && !disk_error_happened()) copy_error(MSG_UNABLE_TO_COPY);
  for (const CopyOp::Pending& item : copy_op.pending) {
    FileEntry& e = *item.entry;
    if (!synced || !copy_still_there(item)) {
      e.flags |= FE_MARKED;
      if (synced) copy_error_named(MSG_UNABLE_TO_COPY, e.name);
      continue;
    }
    if (!delete_quietly(p.path, e.name, e.attr)) copy_error(MSG_UNABLE_TO_COPY);
  }
  copy_op.pending.clear();
}

// A moved source goes once its copy is complete and on the disk; it was chosen, so nothing
// more is asked.
void delete_source(Panel& p, FileEntry& e) {
  if (done_with_item() || copy_op.renamed) return;
  if (copy_op.incomplete) {
    // Kept whole: a move that left something behind would otherwise split the tree.
    copy_error_named(MSG_UNABLE_TO_COPY, e.name);
    return;
  }
  const bool dir = e.attr & DOS_A_DIR;
  std::string& copy = dir ? copy_op.top_dir : copy_op.made;
  // No copy to wait for is no copy: the source stays.
  if (copy.empty()) return copy_error_named(MSG_UNABLE_TO_COPY, e.name);
  copy_op.pending.push_back({&e, std::move(copy), dir});
  if (copy_op.pending.size() >= kBatchItems || copy_op.done_bytes - copy_op.synced_bytes >= kBatchBytes)
    delete_synced(p);
}

void copy_item(Panel& p, FileEntry& e, const char* target) {
  copy_op.copied = copy_op.incomplete = copy_op.renamed = false;
  copy_op.top_dir.clear();
  copy_op.made.clear();
  qx_copmov(p.path, e, target, true);
  const bool dir = e.attr & DOS_A_DIR;
  if (copy_mode == CM_MOVE || (copy_mode == CM_RENAME && (dir || copy_op.copied)))
    delete_source(p, e);
  copy_flags &= static_cast<uint8_t>(~CF_SKIP);
}

// The single entry in CM_RENAME: a plain rename, or one into the target directory. 1 when
// it was renamed.
int rename_single(Panel& p, FileEntry& e, char* target) {
  char to[DOS_PATH_BUF + 14];
  std::snprintf(to, sizeof to, "%s", target);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1 && path_append(to, e.name) != 0) break;
    char from[DOS_PATH_BUF + 14];
    std::snprintf(from, sizeof from, "%s", p.path);
    path_append(from, e.name);
    if (tree_rename(from, to) == 0) {
      if (size_t n = std::strlen(to); n < sizeof p.land_on) std::memcpy(p.land_on, to, n + 1);
      return 1;
    }
  }
  return 0;
}

}  // namespace

void copy_or_move(int mode) {
  Panel* panel = active_panel();
  if (!panel || !(panel->flags & PF_FILE_LIST)) return;
  Panel& p = *panel;
  FileEntry* files = panel_files(p);
  const int n = panel_file_count(p);
  const int current = panel_current(p);
  if (!files || n <= 0 || current < 0 || current >= n) return;

  copy_flags = 0;
  delete_flags = 0;
  copy_op.total_bytes = copy_op.done_bytes = 0;
  copy_op.dest_stack.clear();
  copy_op.pending.clear();
  copy_op.synced_bytes = 0;
  dos_commit_noted();  // nothing left of an earlier operation
  copy_op.question = alert_spec;
  copy_mode = static_cast<uint8_t>(mode);

  int marked = 0;
  std::string prompt = build_prompt(p, mode, marked);
  char target[COPY_TARGET_MAX + 1] = "";
  if (copyg(message_text(MSG_COPY_RENAME_MOVE), prompt.c_str(), target) < 1) return;

  const char source_drive = upper(p.path[0]);
  const char target_drive = target[1] == ':' ? upper(target[0]) : source_drive;
  if (mode == CM_RENAME && source_drive != target_drive) copy_mode = CM_MOVE;
  spec_set_title(copy_op.question, message_text(MSG_COPY_TITLE + copy_mode));

  FileEntry& single = files[current];
  const bool dir_single = single.attr & DOS_A_DIR;
  if ((marked || dir_single) && (source_drive != target_drive || copy_mode == CM_COPY))
    if (!enough_space(target_drive)) return;
  if (!allocate_buffer()) {
    msg_box(&alert_spec, msg_texts[MSG_NO_MEMORY], msg_texts[MSG_OK], 0);
    return;
  }
  progress_open();
  if (marked) {
    for (int i = 0; i < n; ++i) {
      FileEntry& e = files[i];
      if ((e.flags & FE_MARKED) && e.name[0] != '.') copy_item(p, e, target);
    }
  } else if (single.name[0] != '.') {
    if (copy_mode == CM_RENAME && !rename_single(p, single, target)) copy_mode = CM_MOVE;
    if (copy_mode != CM_RENAME) copy_item(p, single, target);
  }
  delete_synced(p);
  progress_close();
  copy_op.buffer.clear();
  copy_op.buffer.shrink_to_fit();
  if (copy_mode != CM_COPY || marked) reread_drive_panels(source_drive);
  reread_drive_panels(target_drive);
}
