// File access for QX.INI: the directory is a host path. Replaceable as a whole, so the disk
// services can take it over.
#pragma once
#include <cstddef>
#include <cstdint>

struct SetupFileAccess {
  // Reads at most `size` bytes of the file `name` in `dir`: the count, or -1 when it is not a
  // regular file that can be opened.
  long (*read)(const char* dir, const char* name, uint8_t* buf, size_t size);
  // Puts `size` bytes in place of the file as a whole: 0, or -1 with the old file unchanged.
  int (*replace)(const char* dir, const char* name, const uint8_t* buf, size_t size);
  // The path of the running program file into `out`; 0 or -1.
  int (*program_file)(char* out, size_t size);
  // Whether a regular file `name` stands in the directory.
  bool (*present)(const char* dir, const char* name);
  // The user's own settings directory (host path, ending in "/") into `out`; 0 or -1.
  int (*config_dir)(char* out, size_t size);
};
extern SetupFileAccess setup_file_access;

// By default the host files of host_files.h.
