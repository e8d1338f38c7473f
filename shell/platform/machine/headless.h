// The headless virtual PC for tests: input is pushed, the clock is advanced by hand, the screen
// is read cell by cell. Nothing touches a terminal.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Starts the headless machine with `rows` text rows; the display allows up to `max_rows`.
void headless_start(int rows = 25, int max_rows = 50, bool mouse = true);
void headless_stop();

// Input.
void hl_key(uint16_t key_word, uint16_t shift = 0);
// Types text (code page 866 bytes) as characters.
void hl_type(const std::string& text);
// Types one character as the terminal back end gives it: its code page 866 byte, or
// PC_KEY_HOST_CHAR when it has none, with the character itself.
void hl_type_char(char32_t c);
void hl_shift(uint16_t shift);  // the shift keys held from now on
void hl_mouse_move(int row, int col);
void hl_mouse_button(int button, bool down);
void hl_click(int row, int col, int button = 0);
void hl_close_input();

// Clock: milliseconds on the fake clock; pauses advance it, nothing else does.
void hl_advance_ms(uint64_t ms);
uint64_t hl_now_ms();
// Called whenever the program finds no key waiting; a test uses it to feed the next input
// or to advance the clock. Without one, a program that waits for ever is stopped (abort).
void hl_on_idle(std::function<void()> hook);
// Called whenever the program looks for a key without waiting (a long walk's check for Esc),
// so a test can press a key while work goes on.
void hl_on_poll(std::function<void()> hook);

// Screen (page 0, 1-based).
uint8_t hl_char(int row, int col);
uint8_t hl_attr(int row, int col);
// The characters of a row (code page 866), columns col..col+n-1.
std::string hl_text(int row, int col = 1, int n = 80);
// The row as it shows, in UTF-8 (host characters as themselves, a wide one once), trailing
// blanks removed.
std::string hl_row(int row);

// Whether the mouse driver shows its pointer now.
bool hl_pointer_visible();

// Speaker: every change as (fake time in ms, hz; 0 = off).
const std::vector<std::pair<uint64_t, unsigned>>& hl_tones();
