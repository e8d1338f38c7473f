// Where the shell's own files live on this host: the program file, the directory its settings
// are kept in when the program's own cannot be written, and the installed data directory.
#pragma once

#include <string>
#include <string_view>

// The path of the running program file; "" when the system does not tell.
std::string host_program_file();
// The directory of the running program file, with a trailing "/"; "" when unknown.
std::string host_program_dir();
// Whether this process can create files in the directory: a file is made there and removed
// (permission bits say nothing for root, nor for a read-only mount).
bool host_dir_writable(const std::string& dir);
// The per-user settings directory, with a trailing "/": $XDG_CONFIG_HOME/qx/, else
// $HOME/.config/qx/; "" when neither is an absolute path. Not made here.
std::string host_config_dir();
// The installed data directory beside the program's: <prefix>/share/qx/ for <prefix>/bin/qx
// (or <prefix>/games/...), with a trailing "/"; "" when the program file is unknown.
std::string host_data_dir();
// The host path of a read-only file of the program (QX.HLP): in the program's directory when it
// is there (a build tree), else in the installed data directory. "" when neither has it.
std::string host_program_data_file(std::string_view name);
// Makes the directory and its missing parents, new ones owner-only: 0 or a negative errno.
int host_make_dirs(const std::string& dir);
