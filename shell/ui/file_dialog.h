// The file-name dialog: a name field, the files and subdirectories of a directory and the
// drives, to type or pick the name of a file.
#pragma once
#include <cstdint>

// The full path of the chosen file (upper-case directory, lower-case name) in a buffer of the
// toolkit that the next call overwrites, or null when cancelled or `initial` is longer than
// 131 characters. Colours 0, 0 give the default grey box.
const char* ask_file_name(const char* initial, int bg, int fg);

enum : int { NAMES_FILES = 0, NAMES_DIRS = 1 };
constexpr int kNameRecord = 12;
// The names of `path` ("C:\DIR\*.C"): NAMES_FILES the files matching its mask, in records of
// kNameRecord characters (lower case, zero-padded); NAMES_DIRS its subdirectories ("." left out,
// ".." kept) in records of kNameRecord + 1 characters, as stored. Sorted by their bytes. The count, -1
// on a disk error, -2 when the buffer is full, -3 for a path longer than 131 characters.
int read_names(const char* path, char* buffer, int size, int kind);

// Checks a typed name, path or mask against the listed directory. 1 it names one file, 0 a
// directory or a mask, -1 invalid, -2 no memory, -3 a disk error on its drive. On success
// `directory` (128 bytes) becomes the full directory ending in '\' and `name` (13 bytes) the
// name part or mask; on failure both keep their values.
int parse_file_name(char* directory, char* name, const char* typed, const char* mask);

// The drives that can be selected, bit 0 = A:.
uint32_t existing_drives();
