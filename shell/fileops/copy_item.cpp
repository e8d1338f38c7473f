// One file or one directory tree: the rename of a move, the overwrite question, the copy
// itself with its progress, the directory's contents.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "copy_internal.h"
#include "cp866.h"
#include "dos.h"
#include "messages.h"
#include "msg_box.h"
#include "settings.h"
#include "trace.h"
#include "tree.h"

namespace {

using Path = char[DOS_PATH_BUF + 14];

bool stopped() { return copy_flags & (CF_DISK_FULL | CF_FAILED | CF_SKIP); }

const char* last_name(const char* path) {
  const char* s = std::strrchr(path, '\\');
  if (!s) s = path[0] && path[1] == ':' ? path + 1 : path - 1;
  return s + 1;
}

void fail(int message) {
  if (message) copy_error(message);
  copy_flags |= CF_FAILED;
}

// The target is the source itself (the same host file under another name or drive).
bool onto_itself(const char* source, const char* dest) {
  if (!dos_same_object(source, dest)) return false;
  fail(MSG_UNABLE_TO_COPY);
  return true;
}

constexpr int kPassedOver = -1000;

// Makes the target, asking first when one is there (the exclusive create is the look): its
// handle, kPassedOver when it is not to be written, or the negative error of the create.
// `dest` becomes the path of the file made or found, under its name there.
int create_target(const FileEntry& entry, uint64_t size, int in, const char* source, Path& dest,
                  uint8_t attr) {
  trace("    before _getfileattr");
  int out = dos_create_copy(dest, sizeof dest, in, attr);
  if (out != -DOS_E_FILE_EXISTS) {
    trace("    fileattr said: out file doesnt exist");
    return out;
  }
  if (onto_itself(source, dest)) return kPassedOver;
  if (copy_flags & CF_OVERWRITE_ALL) return dos_create(dest, attr);
  const std::string text = cp866_to_utf8(message_text(MSG_THE_FILE)) + dos_shown_name(dest, entry.name) +
                           cp866_to_utf8(message_text(MSG_ALREADY_EXISTS));
  WindowSpec style = copy_op.question;
  int a = msg_box(&style, text.c_str(), message_text(MSG_OVERWRITE_ALL_SKIP), MB_EXPLODE | MB_HOST_TEXT);
  if (a == 1) copy_flags |= CF_OVERWRITE_ALL;
  if (a == 0 || a == 1) return dos_create(dest, attr);
  copy_flags |= CF_SKIP;
  copy_op.total_bytes -= std::min(copy_op.total_bytes, size);
  return kPassedOver;
}

// A half-written target goes; one it was to replace stays as it was.
void drop_both(int in, int out) {
  dos_close(in);
  dos_discard(out);
}

// Copies the data; false (the target removed, the flags set) when it did not all arrive.
bool copy_data(int in, int out, uint64_t length) {
  // A file that fits takes one block and the look that finds its end; the block stays large
  // enough for a file that grows meanwhile.
  constexpr uint64_t kSmallest = 64 * 1024;
  const int block = static_cast<int>(
      std::min<uint64_t>(static_cast<uint64_t>(copy_op.block), std::max(length, kSmallest)));
  uint64_t file_done = 0;
  for (;;) {
    disk_error_clear();
    int n = dos_copy_data(in, out, copy_op.buffer.data(), block);
    if (n == 0) return true;
    if (n < 0) {
      drop_both(in, out);
      if (disk_error_happened()) {
        fail(0);
      } else if (n == -DOS_E_DISK_FULL) {
        copy_error(MSG_DISK_FULL);
        copy_flags |= CF_DISK_FULL;
      } else {
        fail(MSG_UNABLE_TO_COPY);
      }
      return false;
    }
    file_done += static_cast<uint64_t>(n);
    copy_op.done_bytes += static_cast<uint64_t>(n);
    progress_update(file_done, length);
    if (copy_block_hook) copy_block_hook();
    // Esc stops a long file at once rather than after it.
    if (copy_escape_pressed()) {
      drop_both(in, out);
      copy_flags |= CF_SKIP;
      return false;
    }
  }
}

void copy_file(const char* source, DosFoundRef found, FileEntry& entry, const char* destination,
               Path& dest, bool top) {
  disk_error_clear();
  int in = dos_open_found(found, source);
  uint16_t date = 0, time = 0;
  int64_t length = -1;
  if (in >= 0) {
    length = dos_file_length(in);
    if (length >= 0 && dos_get_file_time(in, date, time) < 0) length = -1;
  }
  if (in < 0 || length < 0 || disk_error_happened()) {
    if (in >= 0) dos_close(in);
    // A source that cannot be read gives no copy at all, and stays where it is.
    fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    return;
  }
  // The attributes the source has now (a directory's listing gives only names and kinds).
  const int attr = dos_handle_attr(in);
  if (attr < 0) {
    dos_close(in);
    fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    return;
  }
  const auto size = static_cast<uint64_t>(length);
  int out = create_target(entry, size, in, source, dest, static_cast<uint8_t>(attr));
  if (out < 0 && out != kPassedOver && !disk_error_happened() && top &&
      (out == -DOS_E_PATH_NOT_FOUND || out == -DOS_E_FILE_NOT_FOUND)) {
    // No such directory: the target is the new name of the file. It may exist as well.
    std::snprintf(dest, sizeof dest, "%s", destination);
    out = create_target(entry, size, in, source, dest, static_cast<uint8_t>(attr));
  }
  if (out < 0) {
    dos_close(in);
    if (out != kPassedOver) fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    return;
  }
  // A moved source goes only once its copy is on the disk and still under its name (its
  // directory may have been removed meanwhile): the close looks, and the sync of the batch
  // comes before any source of it goes. Noted before the data, so that the disk can start on
  // a large file early.
  if (copy_mode != CM_COPY) dos_commit_later(out);
  progress_start_file();
  if (!copy_data(in, out, static_cast<uint64_t>(length))) return;
  dos_set_file_time(out, date, time);
  disk_error_clear();
  dos_close(in);
  if (dos_close(out) < 0) {
    // What the file system could not keep, or what is no longer there, is not a copy.
    fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    return;
  }
  copy_op.copied = true;
  if (top) copy_op.made = dest;
  if (copy_escape_pressed()) copy_flags |= CF_SKIP;
}

// The entry of source_dir into destination; `found` is where a listing of source_dir found it.
void copy_entry(const char* source_dir, FileEntry& entry, const char* destination, bool top,
                DosFoundRef found) {
  if (stopped() || source_dir[0] == '.') return;
  Path source, dest;
  std::snprintf(source, sizeof source, "%s", source_dir);
  const size_t len = std::strlen(source);
  if (len && entry.name[0] && source[len - 1] != '\\') std::strncat(source, "\\", sizeof source - len - 1);
  std::strncat(source, entry.name, sizeof source - std::strlen(source) - 1);
  std::snprintf(dest, sizeof dest, "%s", destination);
  // A destination typed with the entry's name is used as it is; inside a tree the destination
  // is the directory the entry goes into, whatever its name (A\X\X stays two levels).
  const bool named = top && strcasecmp(last_name(dest), entry.name) == 0;
  if (!named && path_append(dest, entry.name) != 0) {
    fail(MSG_UNABLE_TO_COPY);
    return;
  }
  trace("qx_copmov: in/out");
  trace(source);
  trace(dest);

  // A link to a directory moved on its drive is renamed as the link it is, never by taking
  // the files of the directory behind it.
  const int host = (entry.attr & DOS_A_DIR) && top ? dos_host_flags(source) : 0;
  if (copy_mode == CM_RENAME && host > 0 && (host & DOS_HOST_LINK)) {
    disk_error_clear();
    Path to;
    std::snprintf(to, sizeof to, "%s", dest);
    int r = tree_rename(source, to);
    if (r != 0 && !disk_error_happened()) {
      std::snprintf(to, sizeof to, "%s", destination);
      r = tree_rename(source, to);
    }
    if (r != 0) return fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    copy_op.renamed = true;
    entry.flags &= static_cast<uint8_t>(~FE_MARKED);
    return;
  }
  if (entry.attr & DOS_A_DIR) {
    // A tree copied into itself would never end. Below the top, a directory just made is
    // not a link and its parent passed this check, so it cannot lie inside its source: only
    // one that was there already is looked at.
    if (top) copy_op.tree_dropped = false;
    if (top && dos_path_within(dest, source)) return fail(MSG_UNABLE_TO_COPY);
    disk_error_clear();
    // One that is there already is used as it is. The drive's tree cache is dropped with the
    // first directory made; the rest of the tree changes nothing more there.
    const int made = copy_op.tree_dropped ? dos_mkdir_copy(dest, sizeof dest, source)
                                          : tree_mkdir_copy(dest, source);
    if (made < 0) return fail(disk_error_happened() ? 0 : MSG_UNABLE_TO_COPY);
    if (made == 0) copy_op.tree_dropped = true;
    if (!top && made == 1 && dos_path_within(dest, source)) return fail(MSG_UNABLE_TO_COPY);
    if (top) copy_op.top_dir = dest;
    copy_op.dest_stack.push_back(dest);
    copy_dir_contents(source);
    copy_op.dest_stack.pop_back();
    if (disk_error_happened()) copy_flags |= CF_FAILED;
  } else {
    progress_names(entry.name, destination);
    if (copy_mode == CM_RENAME) {
      trace("    try rename");
      disk_error_clear();
      Path to;
      std::snprintf(to, sizeof to, "%s", dest);
      int r = tree_rename(source, to);
      if (disk_error_happened()) return fail(0);
      if (r == 0) return;
      if (top) {
        // The user may have typed a new name rather than a directory.
        std::snprintf(to, sizeof to, "%s", destination);
        r = tree_rename(source, to);
        if (disk_error_happened()) return fail(0);
        if (r == 0) return;
      }
      trace("    goto TRY_MOVE");
    }
    copy_file(source, found, entry, destination, dest, top);
  }
  // What was not taken whole keeps its mark, so the user sees what stayed.
  if (!stopped() && !(top && copy_op.incomplete)) entry.flags &= static_cast<uint8_t>(~FE_MARKED);
}

// An entry of a tree moved on its drive that is no plain file or directory: renamed into the
// destination as it is, or named and kept (and its tree with it).
void rename_as_is(const char* source_dir, const FileEntry& entry, const char* into) {
  Path source, dest;
  std::snprintf(source, sizeof source, "%s", source_dir);
  std::snprintf(dest, sizeof dest, "%s", into);
  disk_error_clear();
  if (path_append(source, entry.name) == 0 && path_append(dest, entry.name) == 0 &&
      tree_rename(source, dest) == 0)
    return;
  if (disk_error_happened()) return fail(0);
  copy_op.incomplete = true;
  copy_error_named(MSG_UNABLE_TO_COPY, entry.name);
}

}  // namespace

void qx_copmov(const char* source_dir, FileEntry& entry, const char* destination, bool top) {
  copy_entry(source_dir, entry, destination, top, DosFoundRef{});
}

void copy_dir_contents(const char* source_dir) {
  if (copy_op.dest_stack.empty()) return;
  const char* into = copy_op.dest_stack.back();
  Path pattern;
  std::snprintf(pattern, sizeof pattern, "%s", source_dir);
  if (path_append(pattern, "*.*") != 0) return fail(MSG_UNABLE_TO_COPY);
  // The whole listing first: what the copy (or a move's renames) changes is not met again.
  std::vector<FileEntry> entries;
  std::vector<DosFoundRef> found;
  std::vector<bool> as_is;
  DosFind f;
  disk_error_clear();
  int r = dos_find_entries(pattern, DOS_A_ALL | DOS_FIND_NAMES, f);
  for (; r == 0; r = dos_find_next(f)) {
    if ((f.attr & DOS_A_VOLUME) || f.name[0] == '.') continue;
    // Devices, broken links and links to directories are not copied (a link may lead back up
    // the tree): each is named, and a move then keeps its source. A move on the drive takes
    // them as they are, by a rename.
    const bool not_copied = (f.host & (DOS_HOST_SPECIAL | DOS_HOST_DANGLING)) ||
                            ((f.attr & DOS_A_DIR) && (f.host & (DOS_HOST_LINK | DOS_HOST_PSEUDO)));
    if (not_copied && copy_mode != CM_RENAME) {
      copy_op.incomplete = true;
      copy_error_named(MSG_UNABLE_TO_COPY, f.name);
      continue;
    }
    as_is.push_back(not_copied);
    FileEntry e{};
    e.attr = f.attr;
    const bool dir = f.attr & DOS_A_DIR;
    for (int i = 0; i < 12 && f.name[i]; ++i) {
      unsigned char c = static_cast<unsigned char>(f.name[i]);
      e.name[i] = static_cast<char>(dir ? std::toupper(c) : std::tolower(c));
    }
    entries.push_back(e);
    found.push_back(dos_found_ref(f));
  }
  // A directory that could not be listed whole is not copied as if it were empty: it is
  // named, and a move keeps its source.
  if (r != -DOS_E_NO_MORE_FILES && r != -DOS_E_FILE_NOT_FOUND) {
    copy_op.incomplete = true;
    if (disk_error_happened()) fail(0);
    else copy_error_named(MSG_UNABLE_TO_COPY, last_name(source_dir));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (stopped()) return;
    if (as_is[i])
      rename_as_is(source_dir, entries[i], into);
    else
      copy_entry(source_dir, entries[i], into, false, found[i]);
  }
}
