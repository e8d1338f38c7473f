/*
 * Finds and reads the shell's text files and splits them into pieces of bounded length.
 * open_config_file tries one place after another and shows a box when all of them fail. The home
 * directory may be a DOS path or a host directory, which decides whether its file is read through
 * the DOS calls or through setup_file_access. A file that fails the ownership check is treated as
 * missing, so the search goes on to the next place.
 */
#include "config_text.h"

#include <cstdio>
#include <string>
#include <vector>

#include "dos.h"
#include "host_dirs.h"
#include "messages.h"
#include "msg_box.h"
#include "panel.h"
#include "panels.h"
#include "settings.h"
#include "setup_file.h"

// max_bytes must be above 0, or the loop would append empty pieces without end. Data without a
// final line end still gives its last piece.
std::vector<TextPiece> split_pieces(std::string_view data, size_t max_bytes) {
  std::vector<TextPiece> out;
  size_t i = 0;
  while (i < data.size()) {
    size_t end = data.find('\n', i);
    size_t line_end = end == std::string_view::npos ? data.size() : end + 1;
    TextPiece p;
    // The line end counts towards the limit: with max_bytes 4, "abc\n" is one piece, but "abcd\n"
    // becomes "abcd", marked cut, and then "\n".
    if (line_end - i > max_bytes) {
      p.text = std::string(data.substr(i, max_bytes));
      p.cut = true;
      i += max_bytes;
    } else {
      p.text = std::string(data.substr(i, line_end - i));
      i = line_end;
    }
    out.push_back(std::move(p));
  }
  return out;
}

bool read_dos_file(const std::string& path, std::string& contents) {
  contents.clear();
  int h = dos_open(path, DOS_OPEN_READ);
  if (h < 0) return false;
  char buf[4096];
  for (;;) {
    int n = dos_read(h, buf, sizeof buf);
    if (n <= 0) break;
    contents.append(buf, static_cast<size_t>(n));
  }
  dos_close(h);
  return true;
}

namespace {

// Tells a home directory with a drive from a host one. An empty setting is no DOS home, and h[1]
// is read only once h[0] is not zero.
bool dos_home() {
  const char* h = settings.home_dir;
  return h[0] && h[1] == ':';
}

// A menu or extension file takes over keys: one that is not the user's own (trust from
// dos_file_trust) counts as absent, and the mini status line says it was passed over.
bool trusted(int trust, const char* name) {
  if (trust <= 0) return true;
  if (Panel* p = active_panel()) panel_note_passed_over(*p, name, trust);
  return false;
}

std::string host_join_name(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A file of a host directory, which may lie outside the drives.
bool read_host_file(const char* dir, const char* name, std::string& contents) {
  std::vector<uint8_t> buf(1 << 20);
  long got = setup_file_access.read(dir, name, buf.data(), buf.size());
  if (got < 0) return false;
  contents.assign(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(got));
  return true;
}

// The file in the home directory, which is usually a host directory outside the drives.
bool read_home_file(const char* name, std::string& contents) {
  if (dos_home()) {
    std::string path = home_file(name);
    // The attribute test comes first, so a file that does not exist brings up no note about being
    // passed over.
    return !path.empty() && dos_get_attr(path) >= 0 && trusted(dos_file_trust(path), name) &&
           read_dos_file(path, contents);
  }
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  // The name is tried as given and then in lower case, "QX.MNU" before "qx.mnu", as host file
  // names can differ by case alone.
  for (const std::string& n : {std::string(name), lower})
    if (trusted(host_file_trust(host_join_name(settings.home_dir, n)), name) &&
        read_host_file(settings.home_dir, n.c_str(), contents))
      return true;
  return false;
}

// The one installed with the program (share/qx), which works out of the box.
bool read_default_file(const char* name, std::string& contents) {
  const std::string path = host_program_data_file(name);
  const size_t cut = path.rfind('/');
  // The slash stays with the directory; a path without one, such as an empty string, gives false.
  return cut != std::string::npos &&
         read_host_file(path.substr(0, cut + 1).c_str(), path.substr(cut + 1).c_str(), contents);
}

}  // namespace

bool read_named_file(const std::string& path, std::string& contents) {
  if (!path.starts_with('/')) return read_dos_file(path, contents);
  const size_t sep = path.rfind('/');
  const std::string dir = path.substr(0, sep + 1), leaf = path.substr(sep + 1);
  contents.clear();
  // A path ending in "/" has no leaf and fails without a read.
  return !leaf.empty() && read_host_file(dir.c_str(), leaf.c_str(), contents);
}

std::string home_file(const char* name) {
  char path[DOS_PATH_BUF + 16];
  if (dos_home()) {
    std::snprintf(path, sizeof path, "%s", settings.home_dir);
  } else if (dos_from_host(settings.home_dir, path, DOS_PATH_BUF) <= 0) {
    return {};
  }
  if (path_append(path, name) != 0) return {};
  return path;
}

std::string local_file(const char* name) {
  const Panel* p = active_panel();
  // The bare name is the result when no active panel shows a file list, and also when joining the
  // path fails.
  if (!p || !(p->flags & PF_FILE_LIST)) return name;
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", p->path);
  if (path_append(path, name) != 0) return name;
  return path;
}

bool open_config_file(const char* name, bool main_only, std::string& contents) {
  if (!main_only) {
    const std::string local = local_file(name);
    if (dos_get_attr(local) >= 0 && trusted(dos_file_trust(local), name) &&
        read_dos_file(local, contents))
      return true;
  }
  if (read_home_file(name, contents) || read_default_file(name, contents)) return true;
  say_not_found(name);
  return false;
}

void say_not_found(std::string_view name) {
  const std::string text = message_text(MSG_COULD_NOT_FIND_FILE) + std::string(name) + "'";
  msg_box(&alert_spec, text.c_str(), nullptr, MB_ERROR);
}
