// ZIP extraction for the installer: the archive test, the walk over the central directory and
// the extraction of one member (stored, shrunk, imploded, deflated) with progress and cancel.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// One central directory entry.
struct ZipMember {
  std::string name;        // as long as the archive has it, every "/" made "\"
  uint32_t compressed_size;
  uint32_t size;
  uint32_t crc;
  uint32_t date_time;      // DOS date in the high word, time in the low word
  uint32_t header_offset;  // of the local header
  uint16_t method;
  uint16_t flags;
  uint8_t attributes;      // low byte of the external attributes when made by MS-DOS, else 0
};

// The directory walker of one open archive; the loaded member is `member`.
struct ZipWalker {
  ZipMember member{};
  // What follows is the walker's own.
  FILE* file = nullptr;           // kept open while more of the directory is to be read
  std::vector<uint8_t> buffer;    // up to zip_dir_window bytes of the directory
  size_t pos = 0;                 // next entry in buffer
  uint64_t next_read = 0;         // archive offset of the directory's unread part
  uint64_t dir_end = 0;           // archive offset just past the end record's signature
  bool open = false;

  ZipWalker() = default;
  ZipWalker(const ZipWalker&) = delete;
  ZipWalker& operator=(const ZipWalker&) = delete;
  ~ZipWalker();
};

inline constexpr size_t zip_dir_window = 64000;
inline constexpr size_t zip_search_window = 4096;

// Results of zip_open and zip_next.
enum : int {
  ZIP_WALK_OK = 0,
  ZIP_WALK_END = 1,         // no (further) member
  ZIP_WALK_INPUT = -1,      // unreadable, or no end-of-central-directory record
  ZIP_WALK_MALFORMED = -2,  // an entry or the directory lies outside its bounds
};

// Results of zip_extract.
enum : int {
  ZIP_OK = 0,
  ZIP_CRC = 1,          // destination deleted
  ZIP_WRITE = 2,        // destination not creatable or writable, or the member's name unsafe
  ZIP_NO_ARCHIVE = 3,
  ZIP_CORRUPT = 4,      // local header missing or wrong, or the data corrupt
  ZIP_CANCELLED = 5,    // destination deleted
  ZIP_METHOD = 6,
  ZIP_ENCRYPTED = 7,
  ZIP_BUSY = -1,        // another extraction is marked running
};

// Methods the extraction decodes: stored, shrunk, imploded, deflated.
inline constexpr uint32_t zip_methods = 0x0143;

// The caller's side of the progress protocol.
class ZipProgress {
 public:
  virtual ~ZipProgress() = default;
  // The percentage of the compressed data read has changed to word; set word to -1 to cancel.
  virtual void report(int16_t& word) = 0;
  // The extraction has read input: keep the caller's message queue moving.
  virtual void pump() {}
};

// A file to unpack: a name with a dot, not ".exe", not a directory, beginning "PK" 3 4.
bool zip_is_archive(std::string_view path);

// Opens the central directory and loads the first member.
int zip_open(std::string_view path, ZipWalker& w);
// Loads the next member; at a non-zero result the walker is closed. A closed walker gives 1.
int zip_next(ZipWalker& w);
void zip_close(ZipWalker& w);

// Whether an archive member name stays inside the directory it is unpacked into: no ".."
// component, no leading "\" or "/", no drive or other colon.
bool zip_name_is_safe(std::string_view name);

// Extracts the member whose local header is at header_offset to dest (a dest ending in "\" or
// "/" only creates directories). member, when given, is its central entry: the sizes of a member
// whose sizes follow its data come from there (else the directory is searched for it).
// progress may be null. A member whose local name, or member's name, fails zip_name_is_safe is
// refused with ZIP_WRITE; a caller that makes dest from a name of its own must check that name.
int zip_extract(std::string_view archive, std::string_view dest, uint32_t header_offset,
                ZipProgress* progress, const ZipMember* member = nullptr);

// Creates the missing directories of path (every component, or all but the last unless path
// ends in a separator), recording each one made in treeinfo.hd of its drive's root.
// Returns whether the directory of path exists afterwards.
bool zip_make_dirs(std::string_view path);

// The clock of the running mark, in milliseconds (tests put their own; null restores it).
void zip_set_clock(uint32_t (*now_ms)());
