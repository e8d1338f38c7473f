// The program as data: everything it writes, sounds and waits for, in order. The only state of
// a run is the position in this list.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

enum class Act : uint8_t { Text, Clear, Cursor, Tone, Pause };

struct Step {
  Act act;
  unsigned value = 0;     // Cursor: 1 shown, 0 hidden; Tone: Hz (0 stops); Pause: ms
  std::string_view text;  // Text: code page 866
};

// The whole run; repeat_ad shows the advertisement a second time, the sentence between.
std::vector<Step> moth_script(bool repeat_ad);
// What Ctrl-C / Ctrl-Break runs in place of the rest of the script.
std::vector<Step> moth_break_script();
// The first argument, upper-cased, is "/NOMOTH".
bool moth_repeat_wanted(int argc, const char* const* argv);
