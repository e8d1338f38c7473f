#include "match_wild.h"

#include <cstring>

#include "text_util.h"

namespace {

// Both texts are compared as upper-case copies of at most this many characters.
constexpr size_t kMaxText = 100;

void upper_copy(const char* s, char (&out)[kMaxText + 1]) {
  size_t n = strnlen(s, kMaxText);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(cp866_upper(static_cast<uint8_t>(s[i])));
  out[n] = 0;
}

bool wild(char c) { return c == '*' || c == '?'; }

}  // namespace

int match_wild(const char* name, const char* pattern) {
  if (!name || !pattern) return -1;
  char n[kMaxText + 1], p[kMaxText + 1];
  upper_copy(name, n);
  upper_copy(pattern, p);
  if (std::strcmp(p, "*.*") == 0) return 1;
  if (!n[0] || !p[0]) return -1;
  const char* a = n;
  const char* b = p;
  while (*a && *b) {
    if (*b == '*') {
      ++b;
      ++a;  // at least one character
      // Wildcards right after it take one character each, so "*?" and "**" mean two or more.
      for (; wild(*b); ++b, ++a)
        if (!*a) return 0;
      if (!*b) return 1;
      if (!*a) return 0;
      const char* at = std::strchr(a, *b);
      if (!at) return 0;
      a = at + 1;
      ++b;
    } else if (*b == '?') {
      ++a;
      ++b;
    } else {
      if (*a != *b) return 0;
      ++a;
      ++b;
    }
  }
  return !*a && !*b ? 1 : 0;
}
