// SHA-256 of a byte string, as lower-case hex (the fixtures' manifest names contents by it).
#pragma once

#include <string>
#include <string_view>

std::string sha256_hex(std::string_view data);
