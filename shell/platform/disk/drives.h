// The drive map, the current drive and directories, and DOS paths resolved to host paths.
// Internal to the disk services.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

struct DriveInfo {
  std::string root;     // host directory, without a trailing '/' except for "/" itself
  std::string label;    // code page 866 capitals, up to 11
  std::string cwd;      // current directory: host path below the root ("" or "a/b")
  std::string cwd_dos;  // the same as DOS names ("" or "A\B")
  dev_t root_dev = 0;   // the root's file system when last seen
  bool mount = false;   // the root was a mount point when the drive was mapped
};

// The drive's facts, or null when the letter is not mapped.
DriveInfo* drive_info(int drive);
// Maps the drives (see dos_init_drives).
int drives_init(std::string_view spec, std::string_view home, std::string_view cwd);

// A directory was moved on the host: current directories at or below it follow.
void drives_moved(const std::string& from, const std::string& to);
// True when a host directory is the current directory of a drive.
bool is_current_dir(const std::string& host);

// A DOS path resolved on the host. Its directories exist; its last name may not.
struct Resolved {
  int drive = 0;
  std::string host;       // host path of the object
  std::string dir_host;   // host path of its directory (the root's is the root)
  std::string dos;        // canonical DOS path
  std::string leaf_host;  // host name of the last name ("" at the root)
  bool exists = false;    // the last name is an entry (the root always exists)
  uint8_t type = 0;       // an existing last name's kind as its directory gave it (DT_*)
  bool root = false;
  bool cache = false;  // X:\TREEINFO.QXD, kept in the user's cache directory
};
// What a copy or move brings along: a last name that is `alias` (any case) stands for the
// host name `host`, whatever that short name stands for in the directory it lands in.
struct NameWish {
  std::string_view alias;
  std::string_view host;
};
// Resolves a DOS path; a last name that does not exist gets the host name it will be created
// under (naming: DOS_NAME_KNOWN or DOS_NAME_TYPED; a wish counts with DOS_NAME_KNOWN only).
// Returns 0 or a negative DOS error.
int resolve(std::string_view path, int naming, Resolved& r, const NameWish* wish = nullptr);
// The DOS path of a resolved entry under the short name its directory gives it now (a new
// entry's name is settled when it is made).
std::string entry_dos_path(const Resolved& r);
// The last name of a resolved path as it was resolved ("" at the root).
std::string last_dos_name(const Resolved& r);
// Forgets the directories resolve() remembers (a directory was renamed or removed).
void resolve_forget_dirs();
// The directory part of a path, as resolve() takes it, and its last name ("C:\A\*.*" gives
// "C:\A" and "*.*", "C:*.*" gives "C:" and "*.*").
void split_last(std::string_view path, std::string_view& dir, std::string_view& name);

// The parts of a text between separators ("" gives none; empty parts are kept).
std::vector<std::string_view> split_text(std::string_view s, char sep);
// The name table of a host directory of a drive, read under the critical-error protocol; null
// with result set to the negative DOS error (a missing directory: path not found).
struct NameTable;
NameTable* drive_table(int drive, const std::string& dir, int& result);
// Copies a text with its terminator into a buffer; returns its length.
int copy_text(std::string_view s, char* out, int size);
std::string host_join(const std::string& dir, std::string_view name);
// True when a host directory is the root of a mapped drive.
bool is_drive_root(const std::string& host);
// Where X:\TREEINFO.QXD of a drive is kept, and that file's directory.
std::string tree_cache_file(int drive);
// "" when there is no user cache directory (neither XDG_CACHE_HOME nor HOME).
std::string tree_cache_dir();
// True for a directory of the user's own that no one else may write into.
bool cache_dir_usable(const std::string& dir);
