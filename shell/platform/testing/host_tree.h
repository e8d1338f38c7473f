// Host files for the tests and benchmarks: temporary trees made and removed, files written
// and read back. The fixtures above the platform arrange the host through these alone.
#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <string_view>

// A new empty directory under `under` whose name starts with `prefix`; "" when none can be
// made.
std::string host_temp_dir(const char* prefix, const char* under = "/tmp");
// Removes a tree without following links, making its directories writable first.
void host_remove_tree(const std::string& root);
// Writes a file (created or emptied) with the contents and mode. true when it was written.
bool host_write_file(const std::string& path, std::string_view content = "", int mode = 0644);
// Creates or empties a file and gives it `size` bytes (a sparse one). true when it worked.
bool host_sized_file(const std::string& path, size_t size);
bool host_make_dir(const std::string& path, int mode = 0755);
// True when the name exists, a broken link included.
bool host_exists(const std::string& path);
// The names in a directory, without "." and "..".
std::set<std::string> host_names(const std::string& dir);
// Reads a whole file into `out`; false when it cannot be opened.
bool host_read(const std::string& path, std::string& out);
// The whole contents of a file; "<missing>" when it cannot be opened.
std::string host_read_file(const std::string& path);
