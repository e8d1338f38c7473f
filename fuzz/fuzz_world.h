// What the fuzz targets share: a scratch directory of the process, a file written there from the
// fuzzer's bytes, and the shell on the headless machine with that directory as drive C.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The scratch directory (a host path, made at the first call, removed at exit).
const std::string& fuzz_scratch();
// Writes the bytes as the whole of `host_path`.
void fuzz_write(const std::string& host_path, const uint8_t* data, size_t size);
// Starts the headless machine, the toolkit and the disk services once, drive C on the scratch
// directory and the tree cache inside it; every wait for input sees Esc at once.
void fuzz_start_shell();
// The directory named by QX_FUZZ_SEEDS, where a target writes the files the program itself
// makes as its seeds, or "" when it is not set.
std::string fuzz_seed_dir();
