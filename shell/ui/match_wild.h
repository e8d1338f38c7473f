// The program's own wildcard matcher: '*' stands for at least one character, '?' for exactly
// one, and "*.*" for everything.
#pragma once

// 1 when `name` matches `pattern` (without regard to case), 0 when not, -1 for an empty name or
// pattern. Wildcards may follow each other: "??" is two characters, "*?" and "**" two or more.
int match_wild(const char* name, const char* pattern);
