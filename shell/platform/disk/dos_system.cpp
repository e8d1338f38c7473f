// Drive facts and system settings: space, label, boot sector, version, country, environment,
// memory.
#include <langinfo.h>
#include <linux/magic.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>

#include "cp866.h"
#include "dos.h"
#include "dos_errors.h"
#include "drives.h"
#include "short_names.h"

namespace {

// errno is read straight after the call, before anything else can change it.
int sys(int r) { return r < 0 ? -errno : r; }

// Facts of the file system of a drive's root; an unmounted root has none of its own.
template <class Buf>
int root_fs(int drive, const DriveInfo& d, int (*call)(const char*, Buf*), Buf& out) {
  return dos_guarded(drive, false, [&] {
    // Tested inside the guarded call, so a lost mount takes the same way out as a failing system
    // call. Without it the figures would be those of the file system beneath the mount point.
    if (d.mount && dos_drive_gone(drive)) return -ENOMEDIUM;
    return sys(call(d.root.c_str(), &out));
  });
}

const char* fs_name(unsigned long type) {
  // The boot sector gives these names eight characters, which "SQUASHFS" fills exactly; a longer
  // one would be cut there.
  switch (type) {
    case EXT4_SUPER_MAGIC:
      return "EXTFS";
    case TMPFS_MAGIC:
      return "TMPFS";
    case BTRFS_SUPER_MAGIC:
      return "BTRFS";
    case XFS_SUPER_MAGIC:
      return "XFS";
    case MSDOS_SUPER_MAGIC:
      return "FAT";
    case NFS_SUPER_MAGIC:
      return "NFS";
    case OVERLAYFS_SUPER_MAGIC:
      return "OVERLAY";
    case SQUASHFS_MAGIC:
      return "SQUASHFS";
    case 0x65735546:
      return "FUSE";
    case 0x5346544E:
      return "NTFS";
    case 0x2FC12FC1:
      return "ZFS";
    case F2FS_SUPER_MAGIC:
      return "F2FS";
    default:
      return "LINUX";
  }
}

void put16(uint8_t* p, unsigned v) {
  // Low byte first, whatever the host's own order: 512 is stored as 00 02. Bits above the
  // sixteenth are dropped.
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  put16(p, v & 0xFFFF);
  put16(p + 2, v >> 16);
}

// One character of a locale text in code page 866; fallback when there is none.
char locale_char(const char* s, char fallback) {
  if (!s || !*s) return fallback;
  char32_t c;
  int n = utf8_decode(s, c);
  if (n <= 0) return fallback;
  if (c == 0x202F || c == 0x2009) c = 0xA0;  // narrow and thin spaces: a no-break space
  int b = cp866_from_unicode(c);
  // Control characters and negative results give the fallback too.
  return b >= 32 ? static_cast<char>(b) : fallback;
}

}  // namespace

int dos_disk_space(int drive, DosSpace& s) {
  s = DosSpace();
  DriveInfo* d = drive_info(drive);
  if (!d) return -DOS_E_INVALID_DRIVE;
  struct statvfs v;
  if (int e = root_fs(drive, *d, statvfs, v)) return e;
  // Both counts are in units of f_frsize, not f_bsize. f_bavail leaves out the blocks reserved for
  // the superuser, so the free figure is what ordinary users can fill.
  s.total_bytes = static_cast<uint64_t>(v.f_blocks) * v.f_frsize;
  s.free_bytes = static_cast<uint64_t>(v.f_bavail) * v.f_frsize;
  // The smallest cluster (a power of two) with which the counts fit 16 bits.
  uint64_t sector = 512, per_cluster = 1;
  // At 1 GiB, 32 sectors of 512 bytes still give 65536 clusters, one too many, so 64 are taken and
  // give 32768. Sectors grow only once a cluster has 32768 of them. From 64 TiB up even the
  // largest cluster is too small, and the counts below stay at 0xFFFF.
  while (s.total_bytes / (sector * per_cluster) > 0xFFFF) {
    if (per_cluster < 32768)
      per_cluster *= 2;
    else if (sector < 32768)
      sector *= 2;
    else
      break;
  }
  const uint64_t cluster = sector * per_cluster;
  s.bytes_per_sector = static_cast<uint16_t>(sector);
  s.sectors_per_cluster = static_cast<uint16_t>(per_cluster);
  s.total_clusters = static_cast<uint16_t>(std::min<uint64_t>(s.total_bytes / cluster, 0xFFFF));
  s.avail_clusters = static_cast<uint16_t>(std::min<uint64_t>(s.free_bytes / cluster, 0xFFFF));
  return 0;
}

int dos_volume(int drive, char (&label)[12], uint32_t& serial) {
  std::memset(label, 0, sizeof label);
  serial = 0;
  DriveInfo* d = drive_info(drive);
  if (!d) return -DOS_E_INVALID_DRIVE;
  // Copied before the file system is asked, so the label is there even when that call fails.
  // Eleven characters leave room for the ending zero.
  std::memcpy(label, d->label.data(), std::min<size_t>(d->label.size(), 11));
  struct statvfs v;
  if (int e = root_fs(drive, *d, statvfs, v)) return e;
  uint64_t id = v.f_fsid;
  // Folding lets both halves of the id count: 0x0000000100000002 gives 3.
  serial = static_cast<uint32_t>(id ^ (id >> 32));
  return 0;
}

int dos_read_boot_sector(int drive, uint8_t (&sector)[512]) {
  std::memset(sector, 0, sizeof sector);
  DriveInfo* d = drive_info(drive);
  if (!d) return -DOS_E_INVALID_DRIVE;
  struct statfs fs;
  if (int e = root_fs(drive, *d, statfs, fs)) return e;
  DosSpace space;
  if (int e = dos_disk_space(drive, space)) return e;
  char label[12];
  uint32_t serial;
  // The result can be passed over, because the label and a serial of 0 are set even when the file
  // system gives no answer.
  dos_volume(drive, label, serial);
  // A BIOS parameter block with a large-partition sector count and a plausible geometry.
  const uint64_t sectors = space.total_bytes / 512;
  sector[0] = 0xEB;
  sector[1] = 0x3C;
  sector[2] = 0x90;
  char name[9];
  // The fields are padded with blanks and have no ending zero; snprintf puts its zero in the ninth
  // byte, which is not copied.
  std::snprintf(name, sizeof name, "%-8s", fs_name(static_cast<unsigned long>(fs.f_type)));
  std::memcpy(sector + 3, name, 8);
  put16(sector + 11, 512);
  // The field is one byte, and 128 is the largest power of two it holds.
  sector[13] = static_cast<uint8_t>(std::min<unsigned>(space.sectors_per_cluster, 128));
  put16(sector + 14, 1);
  sector[16] = 2;
  // A count that does not fit is written as 0, which sends the reader to the 32-bit count at
  // offset 32: 65536 sectors give 0 here and 65536 there.
  put16(sector + 19, sectors <= 0xFFFF ? static_cast<unsigned>(sectors) : 0);
  sector[21] = 0xF8;
  put16(sector + 24, 63);
  put16(sector + 26, 255);
  put32(sector + 32, static_cast<uint32_t>(std::min<uint64_t>(sectors, 0xFFFFFFFF)));
  sector[36] = 0x80;
  sector[38] = 0x29;
  put32(sector + 39, serial);
  char vol[12];
  std::snprintf(vol, sizeof vol, "%-11s", label[0] ? label : "NO NAME");
  std::memcpy(sector + 43, vol, 11);
  std::snprintf(name, sizeof name, "%-8s", fs_name(static_cast<unsigned long>(fs.f_type)));
  std::memcpy(sector + 54, name, 8);
  sector[510] = 0x55;
  sector[511] = 0xAA;
  return 0;
}

int dos_diskette_drives() {
  // The answer follows the highest letter in use, so B without A still counts as 2.
  if (dos_drive_exists(1)) return 2;
  return dos_drive_exists(0) ? 1 : 0;
}

bool dos_disk_changed(int) { return false; }

DosVersion dos_version() { return {6, 22}; }

DosNow dos_now() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // localtime_r counts years from 1900 and months from 0.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

DosCountry dos_country() {
  // A separate locale object is built from the environment, so the locale of the process is not
  // changed. Naming a locale that is not installed makes this fail, and "C" takes its place.
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  DosCountry c = dos_country_from(nl_langinfo_l(D_FMT, loc), nl_langinfo_l(T_FMT, loc),
                                  nl_langinfo_l(THOUSEP, loc), nl_langinfo_l(RADIXCHAR, loc));
  // The nl_langinfo_l texts belong to the locale and may be used only until here; the result holds
  // single characters, not pointers into them.
  freelocale(loc);
  return c;
}

DosCountry dos_country_from(const char* d_fmt, const char* t_fmt, const char* thousands,
                            const char* decimal) {
  // These values stand wherever the formats settle nothing: month first, '/' and ':'.
  DosCountry c = {0, ',', '.', '/', ':', true};
  std::string df = d_fmt ? d_fmt : "";
  std::string tf = t_fmt ? t_fmt : "";
  auto expand = [](std::string& f, const char* from, const char* to) {
    // Two characters are replaced, the length of each token. A replacement must not hold its own
    // token, or the loop would not end.
    for (size_t p; (p = f.find(from)) != std::string::npos;) f.replace(p, 2, to);
  };
  expand(df, "%D", "%m/%d/%y");
  expand(df, "%F", "%Y-%m-%d");
  expand(tf, "%T", "%H:%M:%S");
  expand(tf, "%R", "%H:%M");
  expand(tf, "%r", "%I:%M:%S %p");
  // The order of day, month and year, and the text between the first two.
  std::string order, sep;
  // "%d.%m.%Y" gives the order "dmy" and the separator "."; text after the second field is not
  // collected.
  for (size_t i = 0; i + 1 < df.size(); ++i) {
    if (df[i] != '%') {
      if (order.size() == 1) sep += df[i];
      continue;
    }
    size_t k = i + 1;
    while (k < df.size() && std::strchr("-_0^#E", df[k])) ++k;  // flags and modifiers
    if (k >= df.size()) break;
    char f = df[k];
    if (f == 'd' || f == 'e') order += 'd';
    if (f == 'm' || f == 'b' || f == 'h') order += 'm';
    if (f == 'y' || f == 'Y') order += 'y';
    // Jumps to the conversion letter, so it is not taken for separator text.
    i = k;
  }
  if (order.starts_with("dm")) c.date_format = 1;
  if (order.starts_with("ym")) c.date_format = 2;
  // A separator of several characters, a blank or one outside ASCII keeps the default.
  if (sep.size() == 1 && static_cast<uint8_t>(sep[0]) < 128 && sep[0] != ' ') c.date_sep = sep[0];
  size_t h = tf.find("%H"), i = tf.find("%I"), l = tf.find("%l");
  c.clock24 = i == std::string::npos && l == std::string::npos;
  // npos is the largest size_t, so the minimum is the earliest hour field present, and npos only
  // when there is none. In "%H:%M:%S" it is 0 and the separator is read at 2.
  size_t first = std::min({h, i, l});
  if (first != std::string::npos && first + 2 < tf.size() && tf[first + 2] != '%' &&
      static_cast<uint8_t>(tf[first + 2]) < 128)
    c.time_sep = tf[first + 2];
  c.thousands = locale_char(thousands, ',');
  c.decimal = locale_char(decimal, '.');
  return c;
}

int dos_getenv(std::string_view name, std::string& out) {
  out.clear();
  const char* v = std::getenv(std::string(name).c_str());
  if (!v) return -DOS_E_FILE_NOT_FOUND;
  std::string_view value = v;
  // A list of absolute host paths is given in DOS form, where every one of them has one.
  if (value.starts_with('/')) {
    std::string dos;
    bool all = true;
    for (std::string_view item : split_text(value, ':')) {
      if (item.empty()) continue;
      char buf[DOS_PATH_BUF];
      // One relative item, or one without a DOS path, drops the whole list, and the value is then
      // given as plain text. With C at "/", "/usr:/etc" becomes "C:\USR;C:\ETC".
      all = item[0] == '/' && dos_from_host(item, buf, sizeof buf) > 0;
      if (!all) break;
      (dos.empty() ? dos : dos += ';') += buf;
    }
    if (all && !dos.empty()) {
      out = dos;
      return static_cast<int>(out.size());
    }
  }
  out = utf8_to_cp866(value);
  return static_cast<int>(out.size());
}

namespace {

uint64_t read_number(const std::string& path) {
  uint64_t v = 0;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    unsigned long long n;
    if (std::fscanf(f, "%llu", &n) == 1) v = n;  // "max" reads as nothing
    std::fclose(f);
  }
  return v;
}

// What the process's memory cgroup still allows (v2, else v1), or 0 without a limit.
uint64_t cgroup_room(uint64_t& limit) {
  limit = 0;
  FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (!f) return 0;
  char line[512];
  std::string v2, v1;
  while (std::fgets(line, sizeof line, f)) {
    std::string_view l(line);
    if (l.ends_with('\n')) l.remove_suffix(1);
    if (l.starts_with("0::")) v2 = l.substr(3);
    // A v1 line looks like "5:memory:/a": the match is at 1 and the path begins eight characters
    // further on.
    const size_t at = l.find(":memory:");
    if (at != std::string_view::npos) v1 = l.substr(at + 8);
  }
  std::fclose(f);
  struct Place {
    std::string dir;
    const char* max;
    const char* used;
  };
  // A container shows its own cgroup at the mount's root, under its host path or not at all.
  const Place places[] = {
      {"/sys/fs/cgroup" + v2, "memory.max", "memory.current"},
      {"/sys/fs/cgroup", "memory.max", "memory.current"},
      {"/sys/fs/cgroup/memory" + v1, "memory.limit_in_bytes", "memory.usage_in_bytes"},
      {"/sys/fs/cgroup/memory", "memory.limit_in_bytes", "memory.usage_in_bytes"},
  };
  // The first place with a real limit decides. A missing file reads as 0 and is passed over like
  // "max".
  for (const Place& p : places) {
    const uint64_t max = read_number(p.dir + "/" + p.max);
    // v1 writes "no limit" as a huge number near 2^63.
    if (max == 0 || max >= (uint64_t{1} << 62)) continue;
    limit = max;
    const uint64_t used = read_number(p.dir + "/" + p.used);
    // Usage above the limit gives 0 instead of wrapping round. limit is set by then, so the caller
    // can tell "no room" from "no limit".
    return max > used ? max - used : 0;
  }
  return 0;
}

}  // namespace

DosMemory dos_memory() {
  DosMemory m = {};
  struct sysinfo si;
  if (sysinfo(&si) != 0) return m;
  const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  uint64_t total = si.totalram * unit;
  // An estimate that stands only when /proc/meminfo has no MemAvailable line.
  uint64_t avail = (si.freeram + si.bufferram) * unit;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) avail = kb * 1024;
    std::fclose(f);
  }
  uint64_t limit;
  // The test is on limit, not on room: a full cgroup has a room of 0 and must still bring avail
  // down to it.
  if (const uint64_t room = cgroup_room(limit); limit) {
    total = std::min(total, limit);
    avail = std::min(avail, room);
  }
  struct rlimit as;
  if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY)
    avail = std::min<uint64_t>(avail, as.rlim_cur);
  m.total_bytes = total;
  m.free_bytes = avail;
  return m;
}
