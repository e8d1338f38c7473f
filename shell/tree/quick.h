// Quick search in a file panel (Alt with a letter) and the quick-view panel (Ctrl-Q).
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "panel.h"

// --- quick search ---
// The longest search text: a whole 8.3 name.
constexpr int QUICK_SEARCH_MAX = 12;
// Whether an EventCode starts a quick search: Alt with '.' or with a letter.
bool starts_quick_search(uint16_t code);
// The search on the active panel, starting with the character of `code`; runs until a key
// that is not part of a name (put back for the main loop unless it is Esc) or a click.
void quick_search(uint16_t code);
// One step: the first entry whose name begins with the text and `c` (0: the text alone),
// looked for from the current entry (after it with `next`) round to where the search began.
// 1 when one matched: the cursor is on it and the text extended; 0 leaves both as they were.
int quick_search_step(std::string& text, uint8_t c, Panel& panel, bool next);
