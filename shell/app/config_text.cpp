/*
 * Loads the shell's text files through the DOS calls and cuts text into lines of limited length. A
 * file is looked for by its bare name first, unless the caller wants the main one, then in the
 * home directory; an error box appears when both fail.
 */
#include "config_text.h"

#include <string>

#include "dos.h"
#include "messages.h"
#include "msg_box.h"
#include "settings.h"

// A piece keeps its newline, which counts towards the limit: with max_bytes 4, "abcd\n" gives
// "abcd", marked cut, then "\n". max_bytes must be above 0, or i would not advance.
std::vector<TextPiece> split_pieces(std::string_view data, size_t max_bytes) {
  std::vector<TextPiece> out;
  size_t i = 0;
  while (i < data.size()) {
    size_t end = data.find('\n', i);
    size_t line_end = end == std::string_view::npos ? data.size() : end + 1;
    TextPiece p;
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

std::string home_file(const char* name) {
  char path[DOS_PATH_BUF + 16];
  std::snprintf(path, sizeof path, "%s", settings.home_dir);
  if (path_append(path, name) != 0) return name;
  return path;
}

bool open_config_file(const char* name, bool main_only, std::string& contents) {
  if (!main_only && dos_get_attr(name) >= 0 && read_dos_file(name, contents)) return true;
  if (read_dos_file(home_file(name), contents)) return true;
  std::string text = std::string(message_text(32)) + name + "'";
  msg_box(&alert_spec, text.c_str(), nullptr, MB_ERROR);
  return false;
}
