// Unpacking a type Z entry: members go to the target, or to the Windows or System directory.
#include "install_texts.h"
#include "installer.h"
#include "path_text.h"
#include "zip.h"

namespace {

// The longest path the target's file services take (the Windows limit less its terminator).
constexpr size_t kPathLimit = 259;

// The extraction's progress goes to the dialog as its command 120.
class DialogProgress : public ZipProgress {
 public:
  explicit DialogProgress(InstallHost& h) : host_(h) {}
  void report(int16_t& word) override { host_.progress_command(word); }
  void pump() override { host_.pump(); }

 private:
  InstallHost& host_;
};

struct MemberPlace {
  std::string dest;
  int system = 0;  // 'W' or 'S' for a member of those directories
};

MemberPlace place_of(Installer& inst, std::string_view name, std::string_view dest) {
  for (auto [prefix, type] : {std::pair{std::string_view("windows\\"), 'W'}, {"system\\", 'S'}}) {
    if (!starts_with_nocase(name, prefix)) continue;
    std::string dir = type == 'W' ? inst.host.windows_dir() : inst.host.system_dir();
    return {with_backslash(dir) + std::string(name.substr(prefix.size())), type};
  }
  size_t slash = dest.find_last_of("\\/");
  std::string dir(slash == std::string_view::npos ? std::string_view() : dest.substr(0, slash + 1));
  return {dir + std::string(name), 0};
}

}  // namespace

int unpack_archive(Installer& inst, std::string_view source, std::string_view dest, std::string& failed_path) {
  InstallHost& h = inst.host;
  failed_path = source;
  if (!zip_is_archive(source)) return INST_READ;
  ZipWalker walker;
  int walk = zip_open(source, walker);
  DialogProgress progress(h);
  while (walk == ZIP_WALK_OK) {
    MemberPlace place = place_of(inst, walker.member.name, dest);
    h.progress_text(PROGRESS_FILE_TEXT, std::string(1, '\r').append(place.dest));
    // A member that cannot be made where it is to go is refused alone; the others still come.
    if (!zip_name_is_safe(walker.member.name) || place.dest.size() > kPathLimit) {
      h.message_box(text::fill(text::write_error, place.dest), inst.caption, MB_WARN);
      walk = zip_next(walker);
      continue;
    }
    FileStamp existing;
    if (!place.system || !h.file_stamp(place.dest, existing)) {
      int r = zip_extract(source, place.dest, walker.member.header_offset, &progress, &walker.member);
      if (r == ZIP_CANCELLED) return INST_CANCELLED;
      if (r == ZIP_WRITE && place.system) {
        warn_not_installed(inst, place.system, place.dest);
      } else if (r == ZIP_WRITE) {
        failed_path = place.dest;
        return INST_WRITE;
      } else if (r != ZIP_OK) {
        return INST_READ;
      }
    }
    walk = zip_next(walker);
  }
  // The end of the directory is success; a damaged one is not the end of the archive.
  return walk == ZIP_WALK_END ? INST_OK : INST_READ;
}
