// The console of the stand-alone text programs, as a DOS program sees it: text written in code
// page 866 to standard output (carriage return, backspace and line feed act as on a console),
// a clear screen, a cursor to hide, and Ctrl-C taken as a break. Typed keys do not echo into
// the output; the terminal and the speaker are given back on every way out (normal end,
// SIGTERM, SIGHUP, SIGQUIT).
#pragma once
#include <string>
#include <string_view>

// Installs the signal handlers, chooses the output encoding from the locale, stops echo.
void con_open();
// Gives the terminal back: speaker off, cursor shown, echo back. Safe to call more than once.
void con_close();

void con_write(std::string_view cp866);
void con_clear();  // clears the screen, cursor to the top left
void con_cursor(bool visible);
// Pauses ms nominal milliseconds (scaled, and told to the speaker); a break ends it early.
void con_delay_ms(unsigned ms);

// A Ctrl-C has arrived and breaks are still taken.
bool con_break_pending();
// Consumes the break; from then on Ctrl-C is ignored (the break handler is running).
void con_take_break();

// The bytes that show cp866 text on a terminal: UTF-8, or the bytes themselves when the
// terminal's character set is code page 866.
std::string con_encode(std::string_view cp866, bool terminal_is_cp866);
// True for the names a locale gives code page 866 (CP866, IBM866, ...).
bool con_charset_is_cp866(std::string_view charset);
