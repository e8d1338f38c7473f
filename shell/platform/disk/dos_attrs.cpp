#include "dos_attrs.h"

#include <linux/magic.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_set>

#include "dos.h"
#include "dos_errors.h"
#include "drives.h"
#include "short_names.h"

namespace {

constexpr const char* kXattr = "user.DOSATTRIB";
constexpr uint8_t kStored = DOS_A_RDONLY | DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE;

// Devices whose file system keeps no user xattrs: asking again costs a call per entry.
std::unordered_set<dev_t>& no_xattr() {
  static std::unordered_set<dev_t> s;
  return s;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool xattr_unsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

// 1 with the bits, 0 when there is no such xattr, -errno; get(buffer, size) reads the xattr.
template <class Get>
int parse_dosattrib(Get get, uint8_t& bits) {
  std::string buf(64, '\0');
  ssize_t n = get(buf.data(), buf.size());
  if (n < 0 && errno == ERANGE) {
    // A binary blob: its leading text is all that is read.
    buf.resize(65536);
    n = get(buf.data(), buf.size());
  }
  if (n < 0) return errno == ENODATA ? 0 : -errno;
  buf.resize(n);
  if (n < 3 || buf[0] != '0' || (buf[1] != 'x' && buf[1] != 'X') || hex_digit(buf[2]) < 0) return 0;
  unsigned v = 0;
  for (size_t i = 2; i < buf.size() && i < 10 && hex_digit(buf[i]) >= 0; ++i)
    v = v * 16 + hex_digit(buf[i]);
  bits = static_cast<uint8_t>(v);
  return 1;
}

int get_dosattrib(const std::string& path, uint8_t& bits) {
  return parse_dosattrib([&](char* b, size_t n) { return getxattr(path.c_str(), kXattr, b, n); }, bits);
}

// The stored bits of a file on the device dev, read by `get`: 1, 0 when there are none, or
// -errno; a file system that keeps no xattrs is not asked again.
template <class Get>
int stored_bits_of(dev_t dev, Get get, uint8_t& bits) {
  if (no_xattr().count(dev)) return 0;
  int found = parse_dosattrib(get, bits);
  if (found < 0 && xattr_unsupported(-found)) no_xattr().insert(dev);
  return found;
}

}  // namespace

bool pseudo_fs(const std::string& dir) {
  struct statfs s;
  if (statfs(dir.c_str(), &s) != 0) return false;
  switch (static_cast<unsigned long>(s.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case BINFMTFS_MAGIC:
    case SELINUX_MAGIC:
    case EFIVARFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case NSFS_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
      return true;
    default:
      return false;
  }
}

void dos_datetime(time_t t, uint16_t& date, uint16_t& time) {
  // Files listed or copied together were mostly written in the same second.
  static time_t last = -1;
  static uint16_t last_date = 0, last_time = 0;
  if (t == last && t != -1) {
    date = last_date;
    time = last_time;
    return;
  }
  struct tm tm;
  if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
    date = dos_pack_date(1980, 1, 1);
    time = 0;
    return;
  }
  if (tm.tm_year > 207) {
    date = dos_pack_date(2107, 12, 31);
    time = dos_pack_time(23, 59, 58);
    return;
  }
  date = dos_pack_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  time = dos_pack_time(tm.tm_hour, tm.tm_min, tm.tm_sec);
  last = t;
  last_date = date;
  last_time = time;
}

time_t dos_to_time(uint16_t date, uint16_t time) {
  // The files of a copy mostly share their dates.
  static uint32_t last_stamp = 0;
  static time_t last_result = -1;
  const uint32_t stamp = static_cast<uint32_t>(date) << 16 | time;
  if (stamp == last_stamp && last_result != -1) return last_result;
  auto keep = [&](time_t t) {
    last_stamp = stamp;
    last_result = t;
    return t;
  };
  struct tm tm = {};
  tm.tm_year = 80 + (date >> 9);
  tm.tm_mon = ((date >> 5) & 15) - 1;
  tm.tm_mday = date & 31;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 63;
  tm.tm_sec = (time & 31) * 2;
  tm.tm_isdst = -1;
  // mktime reads the time-zone file at every call; a copy of many files asks for many dates
  // of the same season. The last offset is tried first and kept only when the local time it
  // gives is the one asked for.
  static long offset = 0;
  static bool known = false;
  if (known) {
    struct tm utc = tm;
    const time_t guess = timegm(&utc) - offset;
    struct tm back;
    if (localtime_r(&guess, &back) && back.tm_year == tm.tm_year && back.tm_mon == tm.tm_mon &&
        back.tm_mday == tm.tm_mday && back.tm_hour == tm.tm_hour && back.tm_min == tm.tm_min &&
        back.tm_sec == tm.tm_sec)
      return keep(guess);
  }
  const time_t t = mktime(&tm);
  struct tm local;
  if (t != static_cast<time_t>(-1) && localtime_r(&t, &local)) {
    offset = local.tm_gmtoff;
    known = true;
  }
  return keep(t);
}

uint16_t dos_pack_date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

uint16_t dos_pack_time(int hour, int minute, int second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

int read_dosattrib(const std::string& path, uint8_t& bits) {
  int r = get_dosattrib(path, bits);
  return r < 0 && (xattr_unsupported(-r) || r == -EPERM) ? 0 : r;
}

int write_dosattrib(const std::string& path, uint8_t bits) {
  char text[8];
  int n = std::snprintf(text, sizeof text, "0x%x", bits & kStored);
  // On the name itself: a link's target is never written through it.
  if (lsetxattr(path.c_str(), kXattr, text, n, 0) == 0) return 0;
  if (xattr_unsupported(errno) || errno == EPERM) return 0;
  return -errno;
}

int entry_facts(const std::string& path, std::string_view name, dev_t dir_dev, bool dir_pseudo,
                EntryFacts& f, bool stored_bits) {
  f = EntryFacts();
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return -errno;
  if (S_ISLNK(st.st_mode)) {
    f.host |= DOS_HOST_LINK;
    struct stat target;
    if (stat(path.c_str(), &target) == 0)
      st = target;
    else
      f.host |= DOS_HOST_DANGLING;
  }
  const bool dangling = f.host & DOS_HOST_DANGLING;
  const bool dir = !dangling && S_ISDIR(st.st_mode);
  f.mode = st.st_mode;
  if (dir) f.attr |= DOS_A_DIR;
  if (!dangling && !dir && !S_ISREG(st.st_mode)) f.host |= DOS_HOST_SPECIAL;
  if (!dangling && !(st.st_mode & S_IWUSR)) f.attr |= DOS_A_RDONLY;
  if (!name.empty() && name[0] == '.') f.attr |= DOS_A_HIDDEN;
  uint8_t bits = 0;
  int found = 0;
  if (stored_bits && !dangling && !(f.host & DOS_HOST_SPECIAL))
    found = stored_bits_of(
        st.st_dev, [&](char* b, size_t n) { return getxattr(path.c_str(), kXattr, b, n); }, bits);
  if (found > 0) {
    f.stored = bits & (DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE);
    f.attr |= f.stored;
  } else if (!dir)
    f.attr |= DOS_A_ARCHIVE;
  if (S_ISREG(st.st_mode) && !dangling) {
    f.size = static_cast<uint64_t>(st.st_size);
    if (st.st_mode & S_IXUSR) f.host |= DOS_HOST_EXEC;
  }
  if (dir && dir_dev && st.st_dev != dir_dev) f.host |= DOS_HOST_MOUNT;
  if (dir && dir_pseudo) f.host |= DOS_HOST_PSEUDO;
  dos_datetime(st.st_mtime, f.date, f.time);
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.ctime = st.st_ctim;
  return 0;
}

uint8_t open_file_attr(int fd, const struct stat& st, std::string_view name) {
  uint8_t bits = 0;
  const int found =
      stored_bits_of(st.st_dev, [&](char* b, size_t n) { return fgetxattr(fd, kXattr, b, n); }, bits);
  uint8_t attr = found > 0 ? bits & (DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE) : DOS_A_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) attr |= DOS_A_RDONLY;
  if (!name.empty() && name[0] == '.') attr |= DOS_A_HIDDEN;
  return attr;
}

bool same_inode(const EntryFacts& f, dev_t dev, ino_t ino, const struct timespec& ctime) {
  return f.ino != 0 && f.dev == dev && f.ino == ino && f.ctime.tv_sec == ctime.tv_sec &&
         f.ctime.tv_nsec == ctime.tv_nsec;
}

bool settled(const EntryFacts& f) {
  constexpr int64_t kTickNs = 50'000'000;  // well above a kernel tick
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const int64_t age = (static_cast<int64_t>(now.tv_sec) - f.ctime.tv_sec) * 1'000'000'000 +
                      (now.tv_nsec - f.ctime.tv_nsec);
  return age > kTickNs;
}

int dos_get_attr(std::string_view path) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (r.root) return -DOS_E_PATH_NOT_FOUND;
  if (!r.exists) return -DOS_E_FILE_NOT_FOUND;
  EntryFacts f;
  int e =
      dos_guarded(r.drive, false, [&] { return entry_facts(r.host, r.leaf_host, 0, false, f); });
  return e < 0 ? e : f.attr;
}

int dos_set_attr(std::string_view path, uint8_t attr) {
  Resolved r;
  if (int e = resolve(path, DOS_NAME_KNOWN, r)) return e;
  if (r.root) return -DOS_E_PATH_NOT_FOUND;
  if (!r.exists) return -DOS_E_FILE_NOT_FOUND;
  if (attr & DOS_A_VOLUME) return -DOS_E_ACCESS_DENIED;
  EntryFacts f;
  if (int e = dos_guarded(r.drive, false,
                          [&] { return entry_facts(r.host, r.leaf_host, 0, false, f); }))
    return e;
  if (f.host & DOS_HOST_DANGLING) return -DOS_E_FILE_NOT_FOUND;
  // A link has no attributes of its own to change, and its target is not what was named.
  if (f.host & DOS_HOST_LINK)
    return (attr & kStored) == (f.attr & kStored) ? 0 : -DOS_E_ACCESS_DENIED;
  const bool want_ro = attr & DOS_A_RDONLY;
  int e = 0;
  if (want_ro != bool(f.attr & DOS_A_RDONLY)) {
    mode_t mode = want_ro ? (f.mode & 07777 & ~0222) : ((f.mode & 07777) | S_IWUSR);
    e = dos_guarded(r.drive, true, [&] {
      return fchmodat(AT_FDCWD, r.host.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : -errno;
    });
  }
  // Only where the xattr says something that the file does not say by itself.
  const uint8_t plain = ((f.attr & DOS_A_DIR) ? 0 : DOS_A_ARCHIVE) |
                        (r.leaf_host.starts_with('.') ? DOS_A_HIDDEN : 0);
  const uint8_t want = attr & (DOS_A_HIDDEN | DOS_A_SYSTEM | DOS_A_ARCHIVE);
  uint8_t old = 0;
  if (e == 0 && (read_dosattrib(r.host, old) > 0 || want != plain))
    e = dos_guarded(r.drive, true, [&] { return write_dosattrib(r.host, attr); });
  // Without xattrs the write above keeps nothing: say so instead of pretending.
  if (e == 0 && want != plain && read_dosattrib(r.host, old) <= 0) e = -DOS_E_NOT_SUPPORTED;
  if (f.attr & DOS_A_DIR) name_table_touched(r.host);  // its "." changed
  return e;
}
