// File handles and the calls that make, remove and rename entries.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_attrs.h"
#include "dos_errors.h"
#include "drives.h"
#include "host_dirs.h"
#include "short_names.h"

namespace {

constexpr int kFirstHandle = 5;  // 0-4 are the standard devices on DOS

struct Handle {
  int fd = -1;
  int drive = 0;
  bool read_only_at_close = false;  // created read-only: takes effect on close
  bool kernel_copy = true;          // copy_file_range may be tried
  bool stat_valid = false;          // `st` is the file as opened, and nothing was written since
  struct stat st {};
  std::string host_name, alias;  // of a file opened for reading: what a copy of it takes along
  // Of a file made by dos_create: its host path, and while it replaces a file there, the new
  // file beside it that the close renames over that name.
  std::string made, replacing;
  bool cache = false;  // the file is the tree cache: no name table lists it
  bool commit_later = false;  // its file system is synced by dos_commit_noted
};
std::array<Handle, 64> g_handles;

Handle* handle_of(int h) {
  int i = h - kFirstHandle;
  if (i < 0 || i >= static_cast<int>(g_handles.size()) || g_handles[i].fd < 0) return nullptr;
  return &g_handles[i];
}

int new_handle(int fd, int drive, bool ro_at_close, const struct stat* st = nullptr) {
  for (size_t i = 0; i < g_handles.size(); ++i)
    if (g_handles[i].fd < 0) {
      Handle& h = g_handles[i];
      h = Handle{};
      h.fd = fd;
      h.drive = drive;
      h.read_only_at_close = ro_at_close;
      if (st) {
        h.st = *st;
        h.stat_valid = true;
      }
      return kFirstHandle + static_cast<int>(i);
    }
  close(fd);
  return -DOS_E_TOO_MANY_OPEN;
}

int sys(int r) { return r < 0 ? -errno : r; }

// The handle of a file open for reading, with what a copy of it takes along.
int read_handle(int fd, int drive, const struct stat& st, std::string_view host, std::string_view alias) {
  int h = new_handle(fd, drive, false, &st);
  if (Handle* opened = handle_of(h)) {
    opened->host_name = host;
    opened->alias = alias;
  }
  return h;
}

// Opens a regular file: a FIFO or a device would hang a copy, so the type is checked before
// opening (unless the directory listed a regular file) and again on what was opened (into
// `st`; a file made new needs no look).
int open_regular(const Resolved& r, int flags, mode_t mode, bool writing, struct stat& st,
                 bool own = false) {
  // The tree cache and the program's own logs are ours: a link in their place is someone
  // else's and is never followed.
  own = own || r.cache;
  if (own) flags |= O_NOFOLLOW;
  if (!(flags & O_EXCL) && r.type != DT_REG) {
    if (int e = dos_guarded(r.drive, false, [&] {
          return sys(own ? lstat(r.host.c_str(), &st) : stat(r.host.c_str(), &st));
        }))
      return e;
    if (!S_ISREG(st.st_mode)) return -DOS_E_ACCESS_DENIED;
  }
  int fd = dos_guarded(
      r.drive, writing,
      [&] {
        int f;
        do f = open(r.host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
        while (f < 0 && errno == EINTR);
        return sys(f);
      },
      [](int err) { return err == EEXIST ? DOS_E_FILE_EXISTS : dos_error_number(err); });
  if (fd < 0 || (flags & O_EXCL)) return fd;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -DOS_E_ACCESS_DENIED;
  }
  // O_NONBLOCK stays: it changes nothing for a regular file.
  return fd;
}

int map_rmdir_error(int err) {
  if (err == ENOTEMPTY || err == EEXIST) return DOS_E_DIR_NOT_EMPTY;
  if (err == ENOENT || err == ENOTDIR) return DOS_E_PATH_NOT_FOUND;
  return dos_error_number(err);
}

// The file system refused RENAME_NOREPLACE: a hard link cannot replace anything either; where
// there are none, the target is checked first.
int rename_fallback(const std::string& from, const std::string& to, bool dir) {
  if (!dir) {
    if (link(from.c_str(), to.c_str()) == 0) return sys(unlink(from.c_str()));
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK) return -errno;
  }
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return -EEXIST;
  return sys(rename(from.c_str(), to.c_str()));
}

}  // namespace

int dos_open(std::string_view path, int mode) {
  const bool own = (mode & DOS_OPEN_NO_LINK) != 0;
  mode &= ~DOS_OPEN_NO_LINK;
  if (mode < DOS_OPEN_READ || mode > DOS_OPEN_RW) return -DOS_E_INVALID_ACCESS;
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (r.root) return -DOS_E_ACCESS_DENIED;
  if (!r.exists) return -DOS_E_FILE_NOT_FOUND;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  struct stat st;
  int fd = open_regular(r, kFlags[mode], 0, mode != DOS_OPEN_READ, st, own);
  if (fd < 0) return fd;
  // Permission bits stop nothing for root: a read-only file is refused for writing here.
  if (mode != DOS_OPEN_READ && !(st.st_mode & S_IWUSR)) {
    close(fd);
    return -DOS_E_ACCESS_DENIED;
  }
  if (mode != DOS_OPEN_READ) return new_handle(fd, r.drive, false);
  return read_handle(fd, r.drive, st, r.leaf_host, last_dos_name(r));
}

int dos_open_found(DosFoundRef found, std::string_view path) {
  const NameTable* t = found.table ? name_table_by_id(found.table) : nullptr;
  const int drive = path.size() >= 2 && path[1] == ':' ? cp866_upper(path[0]) - 'A' : -1;
  if (!t || found.index >= t->entries.size() || t->entries[found.index].gone || !drive_info(drive))
    return dos_open(path, DOS_OPEN_READ);
  const NameEntry& e = t->entries[found.index];
  Resolved r;
  r.drive = drive;
  r.host = host_join(t->dir, e.host);
  r.type = e.type;
  r.exists = true;
  struct stat st;
  const std::string host(e.host), alias = e.alias;  // the open may read the table again
  int fd = open_regular(r, O_RDONLY, 0, false, st);
  return fd < 0 ? fd : read_handle(fd, drive, st, host, alias);
}

int dos_handle_attr(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat st = h->st;
  if (!h->stat_valid && fstat(h->fd, &st) != 0) return -dos_error_number(errno);
  return open_file_attr(h->fd, st, h->host_name);
}

namespace {

bool running_as_root() {
  static const bool root = geteuid() == 0;
  return root;
}

// Permission bits stop nothing for root: a directory without write bits takes no new file,
// as it would refuse anyone else.
bool dir_writable(const Resolved& r) {
  struct stat ds;
  if (!running_as_root() || stat(r.dir_host.c_str(), &ds) != 0) return true;
  return (ds.st_mode & 0222) != 0;
}

// A new file made in its directory: the table of the directory learns of it. The stat taken
// for the table also tells root whether the directory took the file at all; one without write
// bits has it removed again, so the check costs nothing more than keeping the table.
int new_file_made(const Resolved& r, int fd) {
  struct stat ds;
  const bool have = stat(r.dir_host.c_str(), &ds) == 0;
  if (have && running_as_root() && !(ds.st_mode & 0222)) {
    close(fd);
    unlink(r.host.c_str());
    return -DOS_E_ACCESS_DENIED;
  }
  name_table_added(r.dir_host, r.leaf_host, DT_REG, last_dos_name(r), have ? &ds : nullptr);
  return fd;
}

// The new version of `leaf` while it is written: ".qx~", eight hex digits, "~" and the name,
// hidden, so that a save killed before its rename leaves a file the next save of the same
// name knows as its own. A name too long for that gets the tag alone.
constexpr std::string_view kSaveTag = ".qx~";
constexpr size_t kSaveTagLength = 4 + 8 + 1;
constexpr size_t kNameMax = 255;

std::string save_temp_name(std::string_view leaf, unsigned serial) {
  char tag[16];
  std::snprintf(tag, sizeof tag, ".qx~%08x", serial);
  std::string name = tag;
  if (kSaveTagLength + leaf.size() <= kNameMax) (name += '~') += leaf;
  return name;
}

// A temporary file of a save of `leaf` that was killed before its rename: named so, ours, a
// plain file, and older than any save still under way (a save that writes touches it).
bool stale_save(int dir_fd, std::string_view entry, std::string_view leaf) {
  if (entry.size() != kSaveTagLength + leaf.size() || !entry.starts_with(kSaveTag) ||
      entry[kSaveTagLength - 1] != '~' || entry.substr(kSaveTagLength) != leaf)
    return false;
  for (char c : entry.substr(kSaveTag.size(), 8))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return host_stale_own_file(dir_fd, std::string(entry));
}

// Removes what earlier saves of `leaf` in `dir` left behind; whether any went.
bool drop_stale_saves(const std::string& dir, std::string_view leaf) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  const int fd = dirfd(d);
  bool dropped = false;
  while (const dirent* e = readdir(d))
    if (stale_save(fd, e->d_name, leaf) && unlinkat(fd, e->d_name, 0) == 0) dropped = true;
  closedir(d);
  return dropped;
}

// A new file in `dir` for replacing `leaf` there, never one that is there already.
int open_beside(int drive, const std::string& dir, std::string_view leaf, std::string& temp) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned serial = (static_cast<unsigned>(getpid()) & 0xFFFFF) << 12 ^
                            ((counter++ * 40503u + static_cast<unsigned>(attempt)) & 0xFFFF);
    temp = host_join(dir, save_temp_name(leaf, serial));
    int fd = dos_guarded(
        drive, true,
        [&] {
          return sys(open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        },
        [](int err) { return err == EEXIST ? DOS_E_FILE_EXISTS : dos_error_number(err); });
    if (fd != -DOS_E_FILE_EXISTS) return fd;
  }
  return -DOS_E_ACCESS_DENIED;
}

// Where a save through the link at `host` goes: the file it points to, its directory and name.
struct LinkTarget {
  std::string path, dir, leaf;
};
// DOS_SAVE_* for `host`; `t` filled for DOS_SAVE_THROUGH_LINK.
int link_target(const std::string& host, LinkTarget& t) {
  struct stat st;
  if (lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return DOS_SAVE_PLAIN;
  char* real = realpath(host.c_str(), nullptr);
  if (!real) return DOS_SAVE_LINK_GONE;
  t.path = real;
  free(real);
  const size_t slash = t.path.rfind('/');
  t.dir = slash == 0 ? "/" : t.path.substr(0, slash);
  t.leaf = t.path.substr(slash + 1);
  if (stat(t.path.c_str(), &st) != 0) return DOS_SAVE_LINK_GONE;
  if (!S_ISREG(st.st_mode)) return DOS_SAVE_LINK_LOCKED;
  if (access(t.dir.c_str(), W_OK | X_OK) != 0) return DOS_SAVE_LINK_LOCKED;
  struct stat ds;
  if (geteuid() == 0 && stat(t.dir.c_str(), &ds) == 0 && !(ds.st_mode & 0222))
    return DOS_SAVE_LINK_LOCKED;
  return DOS_SAVE_THROUGH_LINK;
}

// Makes the resolved file, or replaces the one there unless only_new. A replaced file is
// written as a new file beside it and renamed over its name at the close, so a link there is
// replaced, not written through (unless `through_link`: then the file it points to is
// replaced in its own directory), and a copy given up leaves the old file as it was.
int create_resolved(const Resolved& r, uint8_t attr, bool only_new, bool through_link = false) {
  if (r.root) return -DOS_E_ACCESS_DENIED;
  if (r.exists && only_new) return -DOS_E_FILE_EXISTS;
  if (r.cache) {
    if (r.host.empty()) return -DOS_E_ACCESS_DENIED;
    if (int e = host_make_dirs(r.dir_host)) return -dos_error_number(-e);
    if (!cache_dir_usable(r.dir_host)) return -DOS_E_ACCESS_DENIED;
  }
  int fd;
  std::string temp, made_path = r.host;
  if (r.exists) {
    // Refused as the listing shows it: what a link stands for must be a writable file.
    struct stat st;
    if (int e = dos_guarded(r.drive, false, [&] {
          return sys(r.cache ? lstat(r.host.c_str(), &st) : stat(r.host.c_str(), &st));
        }))
      return e;
    // A link in the cache's place is someone else's doing: it is simply replaced.
    const bool foreign = r.cache && S_ISLNK(st.st_mode);
    if (!foreign && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))) return -DOS_E_ACCESS_DENIED;
    LinkTarget link;
    const int through = through_link && !r.cache ? link_target(r.host, link) : DOS_SAVE_PLAIN;
    if (through == DOS_SAVE_LINK_GONE) return -DOS_E_PATH_NOT_FOUND;
    if (through == DOS_SAVE_LINK_LOCKED) return -DOS_E_ACCESS_DENIED;
    if (through == DOS_SAVE_PLAIN) {
      if (!r.cache && !dir_writable(r)) return -DOS_E_ACCESS_DENIED;
      link = {r.host, r.dir_host, r.leaf_host};
    }
    if (drop_stale_saves(link.dir, link.leaf) && !r.cache && through == DOS_SAVE_PLAIN)
      name_table_stale(r.dir_host);
    fd = open_beside(r.drive, link.dir, link.leaf, temp);
    made_path = link.path;
    // The file keeps the permissions it had, as a truncated one would.
    if (fd >= 0 && !foreign) fchmod(fd, st.st_mode & 0777);
  } else {
    struct stat st;
    fd = open_regular(r, O_RDWR | O_CREAT | O_EXCL, 0666, true, st);
    // Made by someone else since the directory was read.
    if (fd == -DOS_E_FILE_EXISTS && !r.cache) name_table_stale(r.dir_host);
    if (fd == -DOS_E_FILE_EXISTS && !only_new) fd = -DOS_E_ACCESS_DENIED;
    if (fd >= 0 && !r.cache) fd = new_file_made(r, fd);
  }
  if (fd < 0) return fd;
  uint8_t plain = DOS_A_ARCHIVE | (r.leaf_host.starts_with('.') ? DOS_A_HIDDEN : 0);
  if ((attr & (DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE)) != plain || r.exists)
    write_dosattrib(r.exists ? temp : r.host, attr);
  int h = new_handle(fd, r.drive, attr & DOS_A_RDONLY);
  if (Handle* made = handle_of(h)) {
    made->made = made_path;
    made->replacing = temp;
    made->cache = r.cache;
  } else if (!temp.empty()) {
    unlink(temp.c_str());
  }
  return h;
}

// Writes the entry's DOS path, as its directory names it now, back into the caller's path.
int rewrite_path(const Resolved& r, char* path, int size) {
  return copy_text(entry_dos_path(r), path, size) < 0 ? -DOS_E_PATH_TOO_LONG : 0;
}

std::string_view text_in(const char* path, int size) { return {path, strnlen(path, size)}; }

DosFileStamp stamp_of(const struct stat& st) {
  return {static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_dev)};
}

}  // namespace

int dos_create(std::string_view path, uint8_t attr, int naming, bool only_new) {
  Resolved r;
  if (int e = resolve(path, naming, r)) return e;
  return create_resolved(r, attr, only_new);
}

int dos_create_edited(std::string_view path, uint8_t attr, bool only_new) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_TYPED, r)) return e;
  return create_resolved(r, attr, only_new, true);
}

int dos_save_kind(std::string_view path) {
  Resolved r;
  if (resolve(path, DOS_NAME_KNOWN, r) != 0 || !r.exists || r.root || r.cache) return DOS_SAVE_PLAIN;
  LinkTarget ignored;
  return link_target(r.host, ignored);
}

void dos_drop_stale_saves(std::string_view path) {
  Resolved r;
  if (resolve(path, DOS_NAME_KNOWN, r) != 0 || r.root || r.cache) return;
  if (drop_stale_saves(r.dir_host, r.leaf_host)) name_table_stale(r.dir_host);
}

int dos_file_stamp(std::string_view path, DosFileStamp& out) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (!r.exists || r.root) return -DOS_E_FILE_NOT_FOUND;
  struct stat st;
  if (int e = dos_guarded(r.drive, false, [&] { return sys(stat(r.host.c_str(), &st)); })) return e;
  out = stamp_of(st);
  return 0;
}

int dos_handle_stamp(int handle, DosFileStamp& out) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat st;
  if (fstat(h->fd, &st) != 0) return -dos_error_number(errno);
  out = stamp_of(st);
  return 0;
}

int dos_create_copy(char* path, int size, int source, uint8_t attr) {
  Handle* h = handle_of(source);
  if (!h || h->alias.empty()) return -DOS_E_INVALID_HANDLE;
  if (!path || size <= 0) return -DOS_E_FUNCTION;
  const NameWish wish{h->alias, h->host_name};
  Resolved r;
  if (int e = resolve(text_in(path, size), DOS_NAME_KNOWN, r, &wish)) return e;
  int fd = create_resolved(r, attr, true);
  // Made by someone else since the directory was read: look again, so that the path given
  // back names that file as the directory does now, not by a short name that may stand for
  // another file there.
  if (fd == -DOS_E_FILE_EXISTS && !r.exists) {
    if (int e = resolve(text_in(path, size), DOS_NAME_KNOWN, r, &wish)) return e;
    fd = create_resolved(r, attr, true);
    if (fd == -DOS_E_FILE_EXISTS && !r.exists) return -DOS_E_ACCESS_DENIED;
  }
  if (fd < 0 && fd != -DOS_E_FILE_EXISTS) return fd;
  if (int e = rewrite_path(r, path, size)) {
    if (fd >= 0) dos_discard(fd);
    return e;
  }
  return fd;
}

int dos_read(int handle, void* buf, int count) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  if (count < 0) return -DOS_E_FUNCTION;
  return dos_guarded(h->drive, false, [&] {
    ssize_t n;
    do n = read(h->fd, buf, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -errno : static_cast<int>(n);
  });
}

int dos_write(int handle, const void* buf, int count) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  if (count < 0) return -DOS_E_FUNCTION;
  h->stat_valid = false;
  if (count == 0) {
    off_t pos = lseek(h->fd, 0, SEEK_CUR);
    return dos_guarded(h->drive, true,
                       [&] { return pos < 0 ? -errno : sys(ftruncate(h->fd, pos)); });
  }
  auto* p = static_cast<const char*>(buf);
  int total = 0;
  while (total < count) {
    ssize_t n = write(h->fd, p + total, count - total);
    if (n > 0) {
      total += static_cast<int>(n);
      continue;
    }
    if (n == 0) break;
    int err = errno;
    if (err == EINTR) continue;
    if (err == ENOSPC || err == EDQUOT || err == EFBIG) break;  // a full disk: a short write
    int code = dos_critical_code(err);
    if (code < 0) return total ? total : -dos_error_number(err);
    int answer = dos_critical(code, h->drive, true);
    if (answer != DOS_CRIT_RETRY) return answer;
  }
  return total;
}

int dos_copy_data(int from, int to, void* buf, int count) {
  Handle* in = handle_of(from);
  Handle* out = handle_of(to);
  if (!in || !out) return -DOS_E_INVALID_HANDLE;
  if (count <= 0 || !buf) return -DOS_E_FUNCTION;
  out->stat_valid = false;
  // In the kernel first: no copy through our memory, and the file system may share blocks.
  // Any failure there is left to the plain calls, which know which side failed and how.
  // Refused across file systems once, it is not tried again from that file system to that
  // drive: a batch of small files would pay a failed call each.
  static dev_t refused_from = 0;
  static int refused_to = -1;
  if (in->stat_valid && in->st.st_dev == refused_from && out->drive == refused_to)
    in->kernel_copy = false;
  if (in->kernel_copy && out->kernel_copy) {
    ssize_t n;
    do n = copy_file_range(in->fd, nullptr, out->fd, nullptr, static_cast<size_t>(count), 0);
    while (n < 0 && errno == EINTR);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EXDEV && in->stat_valid) {
      refused_from = in->st.st_dev;
      refused_to = out->drive;
    }
    if (errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == ENOSYS ||
        errno == EBADF)
      in->kernel_copy = out->kernel_copy = false;
  }
  int n = dos_read(from, buf, count);
  if (n <= 0) return n;
  int w = dos_write(to, buf, n);
  if (w < 0) return w;
  return w < n ? -DOS_E_DISK_FULL : n;
}

int64_t dos_seek(int handle, int64_t offset, int whence) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (whence < DOS_SEEK_SET || whence > DOS_SEEK_END) return -DOS_E_FUNCTION;
  off_t pos = lseek(h->fd, offset, kWhence[whence]);
  return pos < 0 ? -dos_error_number(errno) : pos;
}

int64_t dos_next_data(int handle, int64_t offset) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  // The position goes back to where the handle's reads left it.
  const off_t was = lseek(h->fd, 0, SEEK_CUR);
  off_t at = lseek(h->fd, offset, SEEK_DATA);
  if (at < 0 && errno == ENXIO) at = lseek(h->fd, 0, SEEK_END);
  if (was >= 0) lseek(h->fd, was, SEEK_SET);
  return at < offset ? offset : at;
}

int (*dos_sync_hook)(int drive) = nullptr;

namespace {

// A file system with files to sync: an open descriptor on it, and the drive it was reached by.
struct NotedFs {
  dev_t dev;
  int fd;
  int drive;
};
std::vector<NotedFs> g_noted;
int g_note_error = 0;  // of a file that could not be noted and failed its own sync

// Notes the file system of an open file (its facts in `st`) once.
void note_fs(const Handle& h, const struct stat& st) {
  for (const NotedFs& n : g_noted)
    if (n.dev == st.st_dev) return;
  // A descriptor of its own: the file's is closed long before the sync.
  const int fd = fcntl(h.fd, F_DUPFD_CLOEXEC, 0);
  if (fd >= 0) {
    g_noted.push_back({st.st_dev, fd, h.drive});
    return;
  }
  // No descriptor to spare: this one file is synced now, the old way.
  int r;
  do r = fdatasync(h.fd);
  while (r != 0 && errno == EINTR);
  if (r != 0 && errno != EINVAL && !g_note_error) g_note_error = -dos_error_number(errno);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes what a create made, and only that: the new file beside a replaced one, or the new
// file when its name still holds it.
void drop_made(const Handle& h, const struct stat* opened) {
  if (!h.replacing.empty()) {
    unlink(h.replacing.c_str());
    return;
  }
  struct stat now;
  if (!opened || lstat(h.made.c_str(), &now) != 0 || !same_file(now, *opened)) return;
  if (unlink(h.made.c_str()) == 0 && !h.cache) {
    const size_t slash = h.made.rfind('/');
    name_table_removed(h.made.substr(0, slash ? slash : 1), h.made.substr(slash + 1));
  }
}

// An error number of a failed close, through the critical-error hook where it is one.
int close_error(const Handle& h, int err) {
  int code = dos_critical_code(err);
  if (code < 0) return -dos_error_number(err);
  int answer = dos_critical(code, h.drive, true);
  return answer == DOS_CRIT_RETRY ? -DOS_E_FAIL_CRITICAL : answer;
}

}  // namespace

int dos_close(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat opened;
  // A file only read needs no look at what it is now.
  const bool looks = h->read_only_at_close || h->commit_later || !h->made.empty();
  const bool known = looks && fstat(h->fd, &opened) == 0;
  if (h->read_only_at_close && known) fchmod(h->fd, opened.st_mode & 07777 & ~0222);
  if (h->commit_later && known) note_fs(*h, opened);
  int r = close(h->fd);
  int err = errno;
  h->fd = -1;
  if (r != 0 && err != EINTR) {
    // Data that could not be written back: nothing can be retried after a close, and what
    // was made is no file.
    if (!h->made.empty()) drop_made(*h, known ? &opened : nullptr);
    return close_error(*h, err);
  }
  if (h->made.empty()) return 0;
  if (!h->replacing.empty()) {
    if (rename(h->replacing.c_str(), h->made.c_str()) != 0) {
      err = errno;
      unlink(h->replacing.c_str());
      return err == ENOENT ? -DOS_E_PATH_NOT_FOUND : -dos_error_number(err);
    }
    const size_t slash = h->made.rfind('/');
    if (!h->cache) name_table_stale(h->made.substr(0, slash ? slash : 1));
  }
  // What was written must be there under its name: its directory may have gone meanwhile.
  struct stat now;
  if (!known || lstat(h->made.c_str(), &now) != 0 || !same_file(now, opened))
    return -DOS_E_PATH_NOT_FOUND;
  return 0;
}

int dos_discard(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat opened;
  const bool known = fstat(h->fd, &opened) == 0;
  close(h->fd);
  h->fd = -1;
  if (!h->made.empty()) drop_made(*h, known ? &opened : nullptr);
  return 0;
}

int dos_commit(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  return dos_guarded(h->drive, true, [&] {
    int r;
    do r = fdatasync(h->fd);
    while (r != 0 && errno == EINTR);
    return r == 0 || errno == EINVAL ? 0 : -errno;
  });
}

void dos_close_all() {
  for (size_t i = 0; i < g_handles.size(); ++i)
    if (g_handles[i].fd >= 0) dos_close(kFirstHandle + static_cast<int>(i));
}

namespace {

// The file's facts: those of the open when nothing was written since.
int handle_stat(Handle& h, struct stat& st) {
  if (h.stat_valid) {
    st = h.st;
    return 0;
  }
  return dos_guarded(h.drive, false, [&] { return sys(fstat(h.fd, &st)); });
}

}  // namespace

int dos_commit_later(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  h->commit_later = true;
  return 0;
}

int dos_commit_noted() {
  int first = g_note_error;
  g_note_error = 0;
  for (const NotedFs& n : g_noted) {
    const int r = dos_guarded(n.drive, true, [&] {
      if (dos_sync_hook)
        if (int err = dos_sync_hook(n.drive)) return -err;
      int s;
      do s = syncfs(n.fd);
      while (s != 0 && errno == EINTR);
      return s == 0 ? 0 : -errno;
    });
    if (r < 0 && first == 0) first = r;
    close(n.fd);
  }
  g_noted.clear();
  return first;
}

int64_t dos_file_length(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat st;
  if (int e = handle_stat(*h, st)) return e;
  return st.st_size;
}

int dos_get_file_time(int handle, uint16_t& date, uint16_t& time) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  struct stat st;
  if (int e = handle_stat(*h, st)) return e;
  dos_datetime(st.st_mtime, date, time);
  return 0;
}

int dos_set_file_time(int handle, uint16_t date, uint16_t time) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  h->stat_valid = false;
  struct timespec times[2] = {{0, UTIME_OMIT}, {dos_to_time(date, time), 0}};
  return dos_guarded(h->drive, true, [&] { return sys(futimens(h->fd, times)); });
}

int dos_delete(std::string_view path) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (r.root) return -DOS_E_ACCESS_DENIED;
  if (!r.exists) return -DOS_E_FILE_NOT_FOUND;
  struct stat st;
  if (int e = dos_guarded(r.drive, false, [&] { return sys(lstat(r.host.c_str(), &st)); }))
    return e;
  if (S_ISDIR(st.st_mode)) return -DOS_E_ACCESS_DENIED;
  if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return -DOS_E_ACCESS_DENIED;
  if (int e = dos_guarded(r.drive, true, [&] { return sys(unlink(r.host.c_str())); })) return e;
  if (!r.cache) name_table_removed(r.dir_host, r.leaf_host);
  return 0;
}

int dos_rename(std::string_view from, std::string_view to, int naming) {
  Resolved rf, rt;
  if (int e = resolve(from, DOS_NAME_KNOWN, rf)) return e;
  if (!rf.exists) return -DOS_E_FILE_NOT_FOUND;
  if (rf.root || rf.cache) return -DOS_E_ACCESS_DENIED;
  // Moved under its own short name: the entry keeps its host name.
  const std::string from_alias = last_dos_name(rf);
  const NameWish wish{from_alias, rf.leaf_host};
  if (int e = resolve(to, naming, rt, &wish)) return e;
  if (rt.exists || rt.root || rt.cache) return -DOS_E_ACCESS_DENIED;
  if (rt.drive != rf.drive) return -DOS_E_NOT_SAME_DEVICE;
  struct stat st;
  if (int e = dos_guarded(rf.drive, false, [&] { return sys(lstat(rf.host.c_str(), &st)); }))
    return e;
  const bool dir = S_ISDIR(st.st_mode);
  if (dir && rt.host.starts_with(rf.host + "/")) return -DOS_E_ACCESS_DENIED;
  int e = dos_guarded(rf.drive, true, [&] {
    int r = sys(renameat2(AT_FDCWD, rf.host.c_str(), AT_FDCWD, rt.host.c_str(), RENAME_NOREPLACE));
    if (r == -EINVAL || r == -ENOSYS) r = rename_fallback(rf.host, rt.host, dir);
    return r;
  });
  if (e < 0) return e;
  name_table_removed(rf.dir_host, rf.leaf_host);
  name_table_added(rt.dir_host, rt.leaf_host, rf.type, last_dos_name(rt));
  if (dir) resolve_forget_dirs();
  drives_moved(rf.host, rt.host);
  return 0;
}

int dos_mkdir(std::string_view path, int naming) {
  Resolved r;
  if (int e = resolve(path, naming, r)) return e;
  if (r.root || r.cache || r.exists) return -DOS_E_ACCESS_DENIED;
  if (int e = dos_guarded(r.drive, true, [&] { return sys(mkdir(r.host.c_str(), 0777)); }))
    return e;
  name_table_added(r.dir_host, r.leaf_host, DT_DIR, last_dos_name(r));
  return 0;
}

int dos_mkdir_copy(char* path, int size, std::string_view source) {
  if (!path || size <= 0) return -DOS_E_FUNCTION;
  Resolved rs, r;
  if (int e = resolve(source, DOS_NAME_KNOWN, rs)) return e;
  if (!rs.exists || rs.root) return -DOS_E_PATH_NOT_FOUND;
  const std::string alias = last_dos_name(rs);
  const NameWish wish{alias, rs.leaf_host};
  if (int e = resolve(text_in(path, size), DOS_NAME_KNOWN, r, &wish)) return e;
  if (r.root) return rewrite_path(r, path, size) < 0 ? -DOS_E_PATH_TOO_LONG : 1;
  if (r.cache) return -DOS_E_ACCESS_DENIED;
  int made = 0;
  if (r.exists) {
    struct stat st;
    if (int e = dos_guarded(r.drive, false, [&] { return sys(stat(r.host.c_str(), &st)); }))
      return e;
    if (!S_ISDIR(st.st_mode)) return -DOS_E_ACCESS_DENIED;
    made = 1;
  } else {
    if (int e = dos_guarded(r.drive, true, [&] { return sys(mkdir(r.host.c_str(), 0777)); }))
      return e;
    name_table_added(r.dir_host, r.leaf_host, DT_DIR, last_dos_name(r));
  }
  if (int e = rewrite_path(r, path, size)) return e;
  return made;
}

int dos_rmdir(std::string_view path) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (r.root) return -DOS_E_ACCESS_DENIED;
  if (!r.exists || r.cache) return -DOS_E_PATH_NOT_FOUND;
  struct stat st;
  if (int e = dos_guarded(
          r.drive, false, [&] { return sys(lstat(r.host.c_str(), &st)); }, map_rmdir_error))
    return e;
  int e;
  if (S_ISLNK(st.st_mode)) {
    struct stat target;
    if (stat(r.host.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
      return -DOS_E_PATH_NOT_FOUND;
    e = dos_guarded(r.drive, true, [&] { return sys(unlink(r.host.c_str())); });
  } else {
    if (!S_ISDIR(st.st_mode)) return -DOS_E_PATH_NOT_FOUND;
    if (is_current_dir(r.host)) return -DOS_E_CURRENT_DIR;
    e = dos_guarded(
        r.drive, true, [&] { return sys(rmdir(r.host.c_str())); }, map_rmdir_error);
  }
  if (e < 0) return e;
  name_table_removed(r.dir_host, r.leaf_host);
  resolve_forget_dirs();
  return 0;
}

int dos_keep_mode(int handle) {
  Handle* h = handle_of(handle);
  if (!h) return -DOS_E_INVALID_HANDLE;
  if (h->replacing.empty()) return 0;
  struct stat st;
  if (stat(h->made.c_str(), &st) != 0) return 0;
  // The owner where allowed (root, or a group of ours); the mode after it, since a change of
  // owner clears the set-id bits.
  if (fchown(h->fd, st.st_uid, st.st_gid) != 0) {
    [[maybe_unused]] int ignored = fchown(h->fd, static_cast<uid_t>(-1), st.st_gid);
  }
  return fchmod(h->fd, st.st_mode & 07777) == 0 ? 0 : -dos_error_number(errno);
}
