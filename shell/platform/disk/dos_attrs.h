// DOS attributes, dates and host facts of host entries. Internal to the disk services.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct EntryFacts {
  uint8_t attr = 0;
  uint8_t host = 0;  // DOS_HOST_* bits
  uint16_t date = 0;
  uint16_t time = 0;
  uint64_t size = 0;
  mode_t mode = 0;     // of the entry, or of a link's target
  uint8_t stored = 0;  // the bits user.DOSATTRIB gave (hidden, system, archive)
  // The inode the facts were taken from (a link's target), to tell later whether they still
  // hold: any change of mode, xattrs or entries moves the change time.
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec ctime = {};
};

// True when facts come from the inode of a stat, unchanged since.
bool same_inode(const EntryFacts& f, dev_t dev, ino_t ino, const struct timespec& ctime);
// True when facts may be kept as long as the change time stays: it lies so far back that any
// later change shows a new one (a file system stamps times from a clock of coarse ticks).
bool settled(const EntryFacts& f);

// The facts of a host entry whose host name is name. dir_dev is the device of its directory
// (0 when not known) and dir_pseudo tells that the directory is on a pseudo file system.
// Without `stored_bits` the xattr is not read (f.stored stays 0). Returns 0 or -errno.
int entry_facts(const std::string& path, std::string_view name, dev_t dir_dev, bool dir_pseudo,
                EntryFacts& f, bool stored_bits = true);
// The attributes of an open regular file with its stat and host name, as entry_facts gives them.
uint8_t open_file_attr(int fd, const struct stat& st, std::string_view name);
// True for a directory on a pseudo file system (proc, sysfs, cgroup, ...).
bool pseudo_fs(const std::string& dir);

// Host time to packed DOS date and time (local time; before 1980 gives 1980-01-01 00:00).
void dos_datetime(time_t t, uint16_t& date, uint16_t& time);
time_t dos_to_time(uint16_t date, uint16_t time);

// The bits of user.DOSATTRIB: 1 when present, 0 when absent or not kept, -errno.
int read_dosattrib(const std::string& path, uint8_t& bits);
// Stores them; the file system not keeping xattrs is no error.
int write_dosattrib(const std::string& path, uint8_t bits);
