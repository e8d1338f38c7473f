// The few file services the setup library needs, over DOS-style paths.
// A path is "X:\dir\file" or relative; "\" and "/" both separate components. On Windows the
// path goes to the system as it is; elsewhere a drive letter names a host directory from the
// drive map (C: is "/" until mapped otherwise) and a path without one is a host path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The host's name for path.
std::string host_path(std::string_view path);

// Binary stdio streams; nullptr on failure. host_open_append fails when the file is missing.
FILE* host_open_read(std::string_view path);
FILE* host_create(std::string_view path);
FILE* host_open_append(std::string_view path);
bool host_seek(FILE* f, uint64_t offset);
// Size of an open file, or -1.
int64_t host_file_size(FILE* f);

bool host_remove(std::string_view path);
bool host_is_dir(std::string_view path);
bool host_make_dir(std::string_view path);
// Sets the modification time from a DOS date (high word) and time (low word), read as local time.
bool host_set_dos_time(std::string_view path, uint32_t dos_date_time);

// The full DOS form of path ("C:\dir\sub", backslashes, no trailing one but the root's);
// empty when it lies on no known drive.
std::string host_full_path(std::string_view path);

// Maps drive letter to a host directory (tests; ignored on Windows, whose drives are real).
void host_map_drive(char letter, std::string_view root);
