// libFuzzer target: any bytes as QX.MNU, every title listed and every entry's commands made.
#include <cstdint>
#include <string>
#include <string_view>

#include "config_text.h"
#include "macros.h"
#include "user_menu_file.h"

namespace {

MacroFacts facts() {
  MacroFacts f;
  f.name = "file.txt";
  f.base = "file";
  f.side[0] = {"C", "C:\\WORK", "WORK"};
  f.side[1] = {"D", "D:\\", "D_ROUT"};
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const MacroFacts f = facts();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto pieces = split_pieces(text, MENU_PIECE_BYTES);
  const MenuExpand expand = [](std::string_view t, std::string& out) {
    return expand_codes(t, f, out, 127);
  };
  const MenuListing listing = list_menu(pieces, expand);
  for (size_t i = 0; i < listing.titles.size() && i < listing.piece.size(); ++i)
    menu_entry(pieces, listing.piece[i], expand, expand);
  for (const char* key : {"A", "F5", "z", ""}) menu_hot_key(listing.titles, key);
  return 0;
}
