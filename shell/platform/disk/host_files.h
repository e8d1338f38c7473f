// The program's own files on the host, outside the DOS drives: the setup files in their host
// directory, the program file, and the environment.
#pragma once
#include <cstddef>
#include <cstdint>

// Reads from `fd` until `size` bytes, the end of the file or an error: the count read.
size_t host_read_full(int fd, uint8_t* buf, size_t size);
// Reads at most `size` bytes of the file `name` in the host directory `dir`: the count, or -1
// when it is not a regular file that can be opened (a FIFO in its place cannot hang the read).
long host_setup_read(const char* dir, const char* name, uint8_t* buf, size_t size);
// Puts `size` bytes in place of the file as a whole: a temporary file in the same directory,
// written, synced, marked as a system file (xattr user.DOSATTRIB "0x04", where kept) and
// renamed over the old one; mode 0600. A file whose owner write bit is clear counts as
// read-only and is not replaced. The user's settings directory (host_config_dir) is made,
// owner-only, on the first save into it; any other must exist. 0, or -1 with the old file
// unchanged. Temporary files that an earlier save left behind (killed before its rename)
// are removed first.
int host_setup_replace(const char* dir, const char* name, const uint8_t* buf, size_t size);
// The path of the running program file into `out`; 0 or -1.
int host_program_file(char* out, size_t size);
// Whether a regular file `name` stands in the directory (a DOS path is taken through the drive
// map).
bool host_setup_present(const char* dir, const char* name);
// The user's own settings directory (host_config_dir) into `out`; 0 or -1.
int host_setup_config_dir(char* out, size_t size);

// The value of an environment variable, or null.
const char* host_env(const char* name);
