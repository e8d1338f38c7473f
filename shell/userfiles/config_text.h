// The shell's own text files (QX.MNU, QX.EXT): found in the current directory or the home
// directory, and read as lines in pieces of a bounded length, as the program always has.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// A piece of a line: at most the reading limit, its line end included. `cut`: the line goes
// on in the next piece, so this piece is not the whole line.
struct TextPiece {
  std::string text;
  bool cut = false;
};
std::vector<TextPiece> split_pieces(std::string_view data, size_t max_bytes);

// The contents of `name` from the current directory (unless `main_only`), else the home
// directory, else the one installed with the program: true when found and read. A file of
// the current or the home directory that is not the user's own is passed over (the mini
// status line says so). Not found: the "Could not find file" box.
bool open_config_file(const char* name, bool main_only, std::string& contents);
// The "Could not find file" box for the name.
void say_not_found(std::string_view name);
// The whole of a file by DOS path; false when it cannot be read.
bool read_dos_file(const std::string& path, std::string& contents);
// The whole of a file named as a user may type it: a DOS path, or a host path (one beginning
// with "/", anywhere on the host); false when it cannot be read.
bool read_named_file(const std::string& path, std::string& contents);
// A name in the current directory, the active panel's.
std::string local_file(const char* name);
// The home directory joined with a name, as a DOS path; "" when no drive holds the directory.
std::string home_file(const char* name);
