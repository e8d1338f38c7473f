// libFuzzer target: any bytes as QX.EXT, looked up for several extensions and every key.
#include <cstdint>
#include <string>
#include <string_view>

#include "associations.h"
#include "config_text.h"
#include "macros.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto pieces = split_pieces(text, EXT_PIECE_BYTES);
  MacroFacts f;
  f.name = "a.txt";
  f.base = "a";
  for (const char* ext : {"TXT", "", "EXE", "C", "ZIP"})
    for (char sep : {':', '#', '@'}) {
      const Association a = find_ext_line(pieces, ext, sep);
      std::string out;
      if (a.result == ASSOC_FOUND) expand_codes(a.command, f, out, 127);
    }
  return 0;
}
