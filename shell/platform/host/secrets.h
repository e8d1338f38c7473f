// Secrets kept by the program: a slow salted digest for passwords, random salt, wiping a
// buffer, and reading a file that only its owner may read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// A password digest (PBKDF2 with HMAC-SHA-256) of `text` with `salt`, `out_len` bytes.
void secret_digest(std::string_view text, const uint8_t* salt, size_t salt_len, uint8_t* out,
                   size_t out_len);
// `n` unpredictable bytes.
void secret_random(uint8_t* out, size_t n);
// Clears a buffer in a way the compiler keeps.
void secret_wipe(void* p, size_t n);
// Equal bytes, compared in a time that does not tell where they differ.
bool secret_equal(const void* a, const void* b, size_t n);
// Reads at most `size` bytes of the file `name` in the host directory `dir`: the count; -1 when there is no such regular file; -2 when
// it belongs to someone else or its group or others may read or write it.
long host_private_read(const char* dir, const char* name, uint8_t* buf, size_t size);
