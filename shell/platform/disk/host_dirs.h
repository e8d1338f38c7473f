// Where the shell's own files live on this host: the program file, the user's own settings
// directory, and the installed data directory.
#pragma once

#include <string>
#include <string_view>

// The path of the running program file; "" when the system does not tell.
std::string host_program_file();
// The directory of the running program file, with a trailing "/"; "" when unknown.
std::string host_program_dir();
// Whether the path names a regular file (after links).
bool host_regular_file(const std::string& path);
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
// Whether the entry `name` of the open directory `dir_fd` is a temporary file an interrupted
// save left: a plain file of this user, untouched for more than a minute (a save that writes
// touches its file, so none still under way is taken).
bool host_stale_own_file(int dir_fd, const std::string& name);
// The absolute path of an existing directory, its links resolved; "" when it is none.
std::string host_real_dir(std::string_view path);
// Writes a small text as the whole of a file (made owner-only when new): 0 or a negative errno.
int host_write_text(const std::string& path, std::string_view text);
// dos_file_trust by host path: 0, DOS_TRUST_FOREIGN, DOS_TRUST_WRITABLE, or -1 when the file
// cannot be looked at. A link counts as its target, and as another user's when another user
// (not root) made the link.
int host_file_trust(const std::string& path);
