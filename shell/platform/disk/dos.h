// The disk services the shell sees: drive letters, 8.3 names, DOS attributes and packed dates,
// find first / find next, file handles, critical errors. They stand over the Linux file system.
//
// Symbolic links are names, not doors: every call that changes something (attributes, create,
// truncate, delete, rename, the tree cache's replace and drop) acts on the link itself and never
// on what it points to. Opening an existing file, finding and reading attributes go through one,
// and so does the save of an edited file (dos_create_edited).
//
// Paths are DOS paths in code page 866: an optional drive ("C:"), backslashes ('/' is taken as
// well), at most 64 characters after the drive. Results: 0 or a count on success; a negative
// number on failure, whose magnitude is the DOS error number (-DOS_E_FILE_NOT_FOUND, ...).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// --- attributes ---
constexpr uint8_t DOS_A_RDONLY = 0x01;
constexpr uint8_t DOS_A_HIDDEN = 0x02;
constexpr uint8_t DOS_A_SYSTEM = 0x04;
constexpr uint8_t DOS_A_VOLUME = 0x08;
constexpr uint8_t DOS_A_DIR = 0x10;
constexpr uint8_t DOS_A_ARCHIVE = 0x20;
constexpr uint8_t DOS_A_ALL = 0x3F;  // every kind, the volume label included
// In a find's mask beside hidden and system: only sizes, dates and kinds are wanted, so the
// stored bits (hidden, system, archive) are not read: attr holds the directory and
// read-only bits, the hidden bit of a dot name and the archive bit of a file; nor are the
// names remembered for creating under them elsewhere.
constexpr uint8_t DOS_FIND_SIZES = 0x80;
// In a find's mask: an entry its directory lists as a regular file is given by its name
// alone, as a file with the archive bit (and the hidden bit of a dot name), no size and no
// date; the host is not asked about it. For a copy, which takes them from the open file.
constexpr uint8_t DOS_FIND_NAMES = 0x40;

// --- DOS error numbers (results are their negatives) ---
constexpr int DOS_E_FUNCTION = 1;  // invalid function or argument
constexpr int DOS_E_FILE_NOT_FOUND = 2;
constexpr int DOS_E_PATH_NOT_FOUND = 3;
constexpr int DOS_E_TOO_MANY_OPEN = 4;
constexpr int DOS_E_ACCESS_DENIED = 5;  // also: the target exists, or is no regular file
constexpr int DOS_E_INVALID_HANDLE = 6;
constexpr int DOS_E_NO_MEMORY = 8;
constexpr int DOS_E_INVALID_FORMAT = 11;
constexpr int DOS_E_INVALID_ACCESS = 12;
constexpr int DOS_E_INVALID_DRIVE = 15;
constexpr int DOS_E_CURRENT_DIR = 16;      // removing the current directory of a drive
constexpr int DOS_E_NOT_SAME_DEVICE = 17;  // rename across drives or file systems
constexpr int DOS_E_NO_MORE_FILES = 18;
constexpr int DOS_E_CRITICAL_BASE = 19;  // + critical code: failed with no hook installed
constexpr int DOS_E_DISK_FULL = 39;
constexpr int DOS_E_NOT_SUPPORTED = 50;  // the file system cannot keep what was asked
constexpr int DOS_E_FILE_EXISTS = 80;
constexpr int DOS_E_FAIL_CRITICAL = 83;  // the critical-error hook answered fail (or abort)
constexpr int DOS_E_DIR_NOT_EMPTY = 145;
constexpr int DOS_E_PATH_TOO_LONG = 206;  // the DOS path would pass the 64-character limit

constexpr int DOS_PATH_MAX = 66;  // "X:" and 64 characters
constexpr int DOS_PATH_BUF = DOS_PATH_MAX + 1;

// --- critical errors ---
// Codes as the critical-error handler receives them.
constexpr int DOS_CRIT_WRITE_PROTECT = 0;
constexpr int DOS_CRIT_UNKNOWN_UNIT = 1;
constexpr int DOS_CRIT_NOT_READY = 2;
constexpr int DOS_CRIT_UNKNOWN_COMMAND = 3;
constexpr int DOS_CRIT_CRC = 4;
constexpr int DOS_CRIT_BAD_REQUEST = 5;
constexpr int DOS_CRIT_SEEK = 6;
constexpr int DOS_CRIT_UNKNOWN_MEDIA = 7;
constexpr int DOS_CRIT_SECTOR_NOT_FOUND = 8;
constexpr int DOS_CRIT_OUT_OF_PAPER = 9;
constexpr int DOS_CRIT_WRITE_FAULT = 10;
constexpr int DOS_CRIT_READ_FAULT = 11;
constexpr int DOS_CRIT_GENERAL_FAILURE = 12;
// Answers of the hook. Ignore and abort fail the call like fail: nothing is pretended to work.
constexpr int DOS_CRIT_IGNORE = 0;
constexpr int DOS_CRIT_RETRY = 1;
constexpr int DOS_CRIT_ABORT = 2;
constexpr int DOS_CRIT_FAIL = 3;

// Called for a hardware-level failure (EIO, EROFS, ENOMEDIUM, ...): code above, drive 0 = A,
// writing true for a write. The call is retried while the hook answers retry; otherwise it
// fails with -DOS_E_FAIL_CRITICAL. Without a hook it fails with -(DOS_E_CRITICAL_BASE + code).
using DosCriticalHook = int (*)(int code, int drive, bool writing);
// Installs a hook (nullptr removes it); returns the previous one.
DosCriticalHook dos_set_critical_hook(DosCriticalHook hook);

// --- drives ---
// Maps the drives from QXDRIVES, HOME and the process's current directory.
int dos_init();
// The same from given texts (tests): spec as QXDRIVES ("C=/;D=/home/me;E=/mnt/usb:LABEL"),
// empty for "C=/" plus "H=home" when home is not empty; cwd picks the current drive and
// directory. Forgets every handle, name table and remembered name. Returns the drive count.
int dos_init_drives(std::string_view spec, std::string_view home, std::string_view cwd);
bool dos_drive_exists(int drive);  // 0 = A
uint32_t dos_drive_mask();         // bit 0 = A
int dos_get_drive();
// Selects a mapped drive (others leave the current one); returns the number of drive letters.
int dos_set_drive(int drive);
// The drive's current directory without drive and leading backslash ("" at the root).
int dos_getcwd(int drive, char* out, int size);
// Makes a directory the current one of its drive (the current drive stays).
int dos_chdir(std::string_view path);
// Canonical full path "X:\DIR\NAME" (upper case, short names; a missing last name as it will
// be seen). Returns its length.
int dos_fullpath(std::string_view path, char* out, int size);
// The host path of a DOS path (its last name may be missing).
int dos_host_path(std::string_view path, std::string& host);
// The name a question shows for the last name of a DOS path, in UTF-8: its host name when
// that is more than another case of `short_name`, else `short_name` itself.
std::string dos_shown_name(std::string_view path, std::string_view short_name);
// Whether a file that runs or takes over keys when found (a directory's hook, a menu or
// extension file) is the user's own: owned by the user or by root, and not writable by group
// or others. 0 when it is; DOS_TRUST_FOREIGN or DOS_TRUST_WRITABLE when not; a negative DOS
// error when it cannot be looked at.
constexpr int DOS_TRUST_FOREIGN = 1;
constexpr int DOS_TRUST_WRITABLE = 2;
int dos_file_trust(std::string_view path);
// The DOS path of an existing host file or directory. Returns its length.
int dos_from_host(std::string_view host, char* out, int size);
// The host directory of the current drive's current directory.
int dos_host_cwd(std::string& host);
// A host directory becomes the current drive and directory by the rule of the start: the
// drive whose root is its longest prefix, else the next free letter mapped to it. 0, or path
// not found when it is no directory or no letter is left.
int dos_follow_host_dir(std::string_view host);

// --- find first / find next ---
// Host facts about an entry, beyond what DOS knows.
constexpr uint8_t DOS_HOST_LINK = 0x01;      // a symbolic link; attributes, size are its target's
constexpr uint8_t DOS_HOST_DANGLING = 0x02;  // a symbolic link to nothing
constexpr uint8_t DOS_HOST_MOUNT = 0x04;     // on another file system than its directory
constexpr uint8_t DOS_HOST_PSEUDO = 0x08;    // a directory of a pseudo file system (proc, ...)
constexpr uint8_t DOS_HOST_SPECIAL = 0x10;   // a device, FIFO or socket: it cannot be opened
constexpr uint8_t DOS_HOST_EXEC = 0x20;      // owner's execute bit: a program, like .EXE

// The find record: the search state, then the DTA's fields of the entry found.
struct DosFind {
  char search_dir[DOS_PATH_BUF];  // private: the directory searched
  char search_name[11];           // private: the name pattern in blank-padded 8+3 form
  uint8_t search_mask;            // private
  uint8_t search_phase;           // private
  uint8_t pad0[4];
  uint32_t search_table;  // private
  uint32_t search_next;   // private
  uint8_t attr;
  uint8_t host;   // DOS_HOST_* bits
  uint16_t time;  // hours << 11 | minutes << 5 | seconds / 2
  uint16_t date;  // (year - 1980) << 9 | month << 5 | day
  uint16_t pad1;
  uint32_t size;  // clamped to 0xFFFFFFFF
  char name[13];  // the 8.3 name in capitals, zero-padded
  uint8_t pad2[3];
  uint64_t size64;
};
static_assert(sizeof(DosFind) == 128);
static_assert(offsetof(DosFind, attr) == 92 && offsetof(DosFind, name) == 104);

// Finds the first entry matching a pattern ("C:\DIR\*.*", "*.TXT", "NAME.EXT") with DOS's
// rules: '*' fills the rest of the name or extension, '?' matches one character or none at
// the end; ordinary files always match, hidden, system and directory entries only when the
// mask has their bits; with DOS_A_VOLUME the root gives the volume label first (only the label
// when the mask is DOS_A_VOLUME alone). Non-root directories give "." and ".." first (with
// the directory bit). A name without wildcards is looked up like any path. Nothing found:
// -DOS_E_NO_MORE_FILES, or -DOS_E_FILE_NOT_FOUND for a name without wildcards. The record
// needs no closing; the names are remembered for creating under them elsewhere.
int dos_find_first(std::string_view pattern, uint8_t mask, DosFind& f);
int dos_find_next(DosFind& f);
// dos_find_first for a walk: only the directory's own entries, without the label, "." and
// "..", whose facts would be asked of the host for nothing.
int dos_find_entries(std::string_view pattern, uint8_t mask, DosFind& f);
// An entry a search gave, to be opened later as it was found (a copy lists a directory whole
// before it copies anything).
struct DosFoundRef {
  uint32_t table = 0, index = 0;
};
// The entry the last successful find call gave; an empty ref for ".", ".." and the label.
DosFoundRef dos_found_ref(const DosFind& f);
// dos_find_entries in a directory that a search of its parent just gave (`dir`, its ref; the
// pattern is that directory's path and a wildcard name): opened by the host name its parent
// listed, without asking about the parent again. Where that entry is no longer there, the
// pattern is resolved as dos_find_entries resolves it.
int dos_find_entries_below(const DosFoundRef& dir, std::string_view pattern, uint8_t mask,
                           DosFind& f);
// Completes the entry the last successful find call gave when it was listed by name alone
// (DOS_FIND_NAMES): attributes, size and date as the search's other bits ask. 0, or
// -DOS_E_FILE_NOT_FOUND when it is gone (or is ".", ".." or the label).
int dos_find_facts(DosFind& f);
// True when a walk may descend into the entry found: a directory that is no link, no other
// file system and no pseudo file system.
bool dos_walk_may_enter(const DosFind& f);
// DOS_HOST_* bits of an existing path (a walk's start), or a negative error.
int dos_host_flags(std::string_view path);
// Whether the host can run the file as a program: a regular file with its owner's execute
// bit that begins with a "#!" line or an ELF header (a data file that merely carries the
// bit, as on a FAT stick, is no program).
bool dos_host_runnable(std::string_view path);

// --- attributes, dates ---
// The attribute byte; a drive root has none (-DOS_E_PATH_NOT_FOUND).
int dos_get_attr(std::string_view path);
// Writes read-only (owner write bit), hidden, system and archive (user.DOSATTRIB). On a file
// system that keeps no xattrs read-only is still written, and asking for hidden, system or
// archive other than the entry has them by itself gives -DOS_E_NOT_SUPPORTED. A link has none of
// its own: any change asked of one is -DOS_E_ACCESS_DENIED.
int dos_set_attr(std::string_view path, uint8_t attr);
uint16_t dos_pack_date(int year, int month, int day);
uint16_t dos_pack_time(int hour, int minute, int second);

// --- files ---
// How names that do not exist yet are made on the host.
// A name that is the short name of a host name seen in another directory creates that host
// name (copy, move): the default.
constexpr int DOS_NAME_KNOWN = 0;
// A name typed by the user: created as typed.
constexpr int DOS_NAME_TYPED = 1;
constexpr int DOS_OPEN_READ = 0;
constexpr int DOS_OPEN_WRITE = 1;
constexpr int DOS_OPEN_RW = 2;
// Added to a mode: a symbolic link in the file's place is refused, not followed.
constexpr int DOS_OPEN_NO_LINK = 0x100;
constexpr int DOS_SEEK_SET = 0;
constexpr int DOS_SEEK_CUR = 1;
constexpr int DOS_SEEK_END = 2;

// Opens an existing regular file; returns a handle (5 or more).
int dos_open(std::string_view path, int mode);
// Opens for reading the file `found` stands for (the search found it at `path`) under the host
// name it was found by, no name looked up again; as dos_open of `path` when that is not known.
int dos_open_found(DosFoundRef found, std::string_view path);
// The attributes of a file open for reading as its entry has them now.
int dos_handle_attr(int handle);
// Creates a file, read/write; attr as for dos_set_attr (read-only takes effect when the handle
// is closed). An existing file (or link) is replaced, not truncated: the data goes into a new
// file beside it that dos_close renames over its name, and dos_discard drops, leaving the old
// one as it was. With `only_new` an existing file is left alone: -DOS_E_FILE_EXISTS.
int dos_create(std::string_view path, uint8_t attr, int naming = DOS_NAME_KNOWN,
               bool only_new = false);
// What a save of an edited file writes (dos_save_kind): the file itself, or through a symbolic
// link the file the link points to; a link whose target is gone, or whose target cannot be
// replaced (not a plain file, or in a directory that takes no new file).
enum : int { DOS_SAVE_PLAIN = 0, DOS_SAVE_THROUGH_LINK = 1, DOS_SAVE_LINK_GONE = 2, DOS_SAVE_LINK_LOCKED = 3 };
int dos_save_kind(std::string_view path);
// dos_create for the user's edited file, whose name was typed: an existing symbolic link is
// written through, its target replaced beside itself in its own directory with its mode and
// owner, and the link stays (-DOS_E_PATH_NOT_FOUND for a link whose target is gone,
// -DOS_E_ACCESS_DENIED for one that cannot be replaced).
int dos_create_edited(std::string_view path, uint8_t attr, bool only_new);
// Removes what saves of the file at `path` that were killed before their rename left beside
// it: the user's own, older than a minute. Each replace of a file does so first by itself.
void dos_drop_stale_saves(std::string_view path);
// What tells one version of a file from the next: size, modification time, inode, device.
struct DosFileStamp {
  int64_t size = 0;
  int64_t mtime_ns = 0;
  uint64_t inode = 0, device = 0;
  bool operator==(const DosFileStamp&) const = default;
};
// The stamp of the file at `path` (through a link), or of an open file.
int dos_file_stamp(std::string_view path, DosFileStamp& out);
int dos_handle_stamp(int handle, DosFileStamp& out);
// The copy of the file open for reading as `source`, made at `path` (a buffer of `size`) as
// dos_create with only_new does: when the last name is the one the source was opened under,
// the copy takes the source's host name, whatever that short name stands for in the target
// directory, and an existing file counts as in the way only when it has that host name.
// `path` becomes the DOS path of the file made, or of the one in the way (-DOS_E_FILE_EXISTS).
int dos_create_copy(char* path, int size, int source, uint8_t attr);
// Returns the count read (0 at the end).
int dos_read(int handle, void* buf, int count);
// Returns the count written; a full disk gives a short count. A count of 0 truncates the
// file at the current position.
int dos_write(int handle, const void* buf, int count);
// Copies up to `count` bytes from one handle's position to the other's (in the kernel where
// the file systems allow; `buf`, of `count` bytes, serves otherwise). The count copied, 0 at
// the end of the source, -DOS_E_DISK_FULL when the target took less; errors as for dos_read
// and dos_write, critical ones through the hook.
int dos_copy_data(int from, int to, void* buf, int count);
// Returns the new position.
int64_t dos_seek(int handle, int64_t offset, int whence);
// Where the next bytes that the file system holds begin, at or after `offset` (the end of the
// file when only a hole follows); what lies before them reads as zeros. `offset` itself where
// the file system cannot tell. The handle's position does not move.
int64_t dos_next_data(int handle, int64_t offset);
// Closes a handle. A file made by dos_create must then be found under its path, as the same
// file: -DOS_E_PATH_NOT_FOUND when its directory was removed or it was replaced meanwhile
// (nothing is removed then). One whose data could not be written back is removed.
int dos_close(int handle);
// Closes a handle and removes the file dos_create made with it (only while its name still
// holds that file); a replaced file stays as it was.
int dos_discard(int handle);
// Writes the file's data through to the disk (before its source is removed).
int dos_commit(int handle);
// Notes the file's file system for dos_commit_noted, in place of a dos_commit of each file:
// one sync of a file system costs what one file's does, whatever it holds.
int dos_commit_later(int handle);
// Writes through every file system noted since the last call (each file's data and its
// name in its directory): 0, or the error of the first that failed (the rest are still
// synced). Nothing noted: 0.
int dos_commit_noted();
// Called before each sync of dos_commit_noted with the drive of a file noted there; a
// nonzero errno it returns stands for the sync's own failure (tests).
extern int (*dos_sync_hook)(int drive);
// A file dos_create is replacing: the new one takes the old one's permissions and, where
// allowed, its owner (an edited file stays what it was; a copy takes a new file's).
int dos_keep_mode(int handle);
// The length of an open file.
int64_t dos_file_length(int handle);
// Closes every handle that is still open.
void dos_close_all();
int dos_get_file_time(int handle, uint16_t& date, uint16_t& time);
int dos_set_file_time(int handle, uint16_t date, uint16_t time);
int dos_delete(std::string_view path);
// Never replaces an existing target (-DOS_E_ACCESS_DENIED); across drives or file systems
// -DOS_E_NOT_SAME_DEVICE.
int dos_rename(std::string_view from, std::string_view to, int naming = DOS_NAME_KNOWN);
int dos_mkdir(std::string_view path, int naming = DOS_NAME_KNOWN);
// The directory for a copy of the directory `source`, named as dos_create_copy names files:
// 0 when made, 1 when a directory of that host name is there already (it is used as it is), or
// a negative error. `path` becomes the DOS path of the directory.
int dos_mkdir_copy(char* path, int size, std::string_view source);
// 1 when both paths name the same existing host file or directory (through any drive letter
// or link), else 0.
int dos_same_object(std::string_view a, std::string_view b);
// 1 when `inner` (or, when it does not exist yet, its nearest existing directory) is the
// directory `outer` or lies below it on the host, else 0.
int dos_path_within(std::string_view inner, std::string_view outer);
// A directory that is not empty gives -DOS_E_DIR_NOT_EMPTY; a link to a directory is removed
// as a link.
int dos_rmdir(std::string_view path);

// --- drive facts ---
struct DosSpace {
  uint16_t avail_clusters;
  uint16_t total_clusters;
  uint16_t bytes_per_sector;
  uint16_t sectors_per_cluster;
  uint64_t free_bytes;
  uint64_t total_bytes;
};
// Free and total space; the cluster size is chosen so that the cluster counts fit 16 bits.
int dos_disk_space(int drive, DosSpace& s);
// The volume label (up to 11 characters, "" when none) and serial number.
int dos_volume(int drive, char (&label)[12], uint32_t& serial);
// A boot sector made up from the drive's file system (system name, sizes, geometry).
int dos_read_boot_sector(int drive, uint8_t (&sector)[512]);
// Diskette drives in the equipment list: those of A: and B: that are mapped.
int dos_diskette_drives();
// There is no diskette change line: always false.
bool dos_disk_changed(int drive);

// --- system ---
// The system date and time (local time).
struct DosNow {
  int year, month, day, hour, minute, second;
};
DosNow dos_now();

struct DosVersion {
  uint8_t major, minor;
};
DosVersion dos_version();

struct DosCountry {
  uint8_t date_format;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char thousands;
  char decimal;
  char date_sep;
  char time_sep;
  bool clock24;
};
// From the locale (LC_TIME, LC_NUMERIC); "," "." "/" ":" and 24 hours where it gives none.
DosCountry dos_country();
// The same from a locale's D_FMT, T_FMT, THOUSEP and RADIXCHAR texts.
DosCountry dos_country_from(const char* d_fmt, const char* t_fmt, const char* thousands,
                            const char* decimal);

// The value of an environment variable in code page 866; a value made of absolute host paths
// (separated by ':') is given as DOS paths separated by ';'. Returns its length, or
// -DOS_E_FILE_NOT_FOUND when the variable is not set.
int dos_getenv(std::string_view name, std::string& out);

// The host's memory and what this process may still have: the memory available, bounded by
// its cgroup's limit and its address-space limit.
struct DosMemory {
  uint64_t total_bytes;
  uint64_t free_bytes;
};
DosMemory dos_memory();
