// The target directory: trimming, existence, the question about an existing one.
#include "installer.h"
#include "install_texts.h"
#include "path_text.h"

namespace {

// "X:\..." or "\...": the same place whatever the current directory.
bool is_anchored(std::string_view dir) {
  if (!dir.empty() && is_separator(dir[0])) return true;
  return dir.size() >= 3 && dir[1] == ':' && is_separator(dir[2]);
}

}  // namespace

std::string target_trimmed(std::string_view typed) {
  if (typed.size() > 2 && typed.back() == '\\' && typed[typed.size() - 2] != ':') typed.remove_suffix(1);
  return std::string(typed);
}

std::string with_backslash(std::string_view dir) {
  std::string out(dir);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

int check_target(Installer& inst) {
  InstallHost& h = inst.host;
  std::string target = target_trimmed(inst.target);
  // A relative target would be taken from inside itself once it is the current directory.
  if (!is_anchored(target)) target = h.full_path(target);
  if (h.set_current_dir(target)) {
    if (lower(with_backslash(h.current_dir())) != lower(inst.source_dir) &&
        h.message_box(text::dir_exists, inst.caption, MB_ASK_YES) != ANSWER_YES)
      return INST_END;
  } else {
    h.make_dir(target);
  }
  inst.target = with_backslash(target);
  return INST_OK;
}
