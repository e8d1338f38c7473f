// What the tree's own files share (not part of the interface).
#pragma once
#include <cstdint>
#include <string_view>

// The parent of node i of the held tree (0 for the root and for an unknown node).
uint16_t tree_parent(int i);
// The length of a node's name (at most 13).
int node_name_length(int i);
// The host name (UTF-8) of a node whose 8.3 name is an alias; empty for the others. The names
// are looked up for the whole tree at the first call and kept until it is forgotten.
std::string_view tree_shown_name(int i);

inline char tree_upper(char c) {
  auto b = static_cast<uint8_t>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (b >= 0xA0 && b <= 0xAF) return static_cast<char>(b - 0x20);  // Cyrillic а-п
  if (b >= 0xE0 && b <= 0xEF) return static_cast<char>(b - 0x50);  // р-я
  if (b == 0xF1) return static_cast<char>(0xF0);                   // ё
  return c;
}

inline bool same_text(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tree_upper(a[i]) != tree_upper(b[i])) return false;
  return true;
}
