// The virtual PC: text video memory and BIOS video data, the keyboard BIOS, the mouse driver,
// the tick counter, delays and the speaker. The shell and the toolkit see only this; a back end
// (terminal or headless) stands behind it.
#pragma once
#include <cstdint>

constexpr int PC_COLS = 80;
constexpr int PC_MAX_ROWS = 100;
constexpr int PC_PAGES = 8;
constexpr int PC_PAGE_CELLS = PC_MAX_ROWS * PC_COLS;
constexpr int PC_PAGE_BYTES = PC_PAGE_CELLS * 2;

enum PcAdapter : uint8_t { PC_CGA = 0, PC_EGA = 1, PC_VGA = 2, PC_MONO = 5 };

// Shift flags as the keyboard BIOS keeps them.
enum : uint16_t {
  KB_RSHIFT = 0x01,
  KB_LSHIFT = 0x02,
  KB_CTRL = 0x04,
  KB_ALT = 0x08,
  KB_NUMLOCK = 0x20,
};

// The video fields of the BIOS data area. Cursor rows and columns are 0-based, as the BIOS
// keeps them; a cursor start line with bit 5 set (0x20) hides the cursor.
struct PcVideo {
  uint8_t mode = 3;           // 3 colour text, 7 monochrome text
  uint8_t page = 0;           // active display page
  uint16_t cols = PC_COLS;
  uint16_t rows = 25;         // text rows of the current font
  uint16_t page_size = 4000;  // bytes of one display page
  uint16_t page_offset = 0;
  uint8_t cursor_row[PC_PAGES] = {};
  uint8_t cursor_col[PC_PAGES] = {};
  uint8_t cursor_start = 6;
  uint8_t cursor_end = 7;
  uint8_t adapter = PC_VGA;
};

// Registers of one mouse-driver call: ax is the function number on entry.
struct MouseRegs {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// --- video ---
// Cells of one page: rows x 80 x (character, attribute); pages hold PC_MAX_ROWS rows.
uint8_t* pc_video(int page = 0);
PcVideo& pc_bios();
// Beside each cell of video memory: the character of host text written there, for the cells
// whose byte cannot show it (a code page 866 byte shows as itself). It holds only while the
// cell keeps the byte it was written with, so whatever writes or restores plain bytes (a box,
// a fill) needs to know nothing of it. A wide character's right cell holds PC_WIDE_RIGHT.
constexpr char32_t PC_WIDE_RIGHT = 0x1FFFFF;
// Writes byte and character into the cell at `cell` (a pointer into video memory; others are
// left alone); ch 0 clears the character.
void pc_put_char(uint8_t* cell, uint8_t byte, char32_t ch);
// The character to show for cell (row, col) of a page (0-based): 0 when the byte shows as it
// is, PC_WIDE_RIGHT for the right half of a wide character shown from the cell before it.
char32_t pc_shown_char(int page, int row, int col);
// Moves `cells` characters of the plane as memmove moves the cells from `from` to `to`.
void pc_move_chars(uint8_t* to, const uint8_t* from, int cells);
// Sets a text mode (3 or 7); clears page 0. Other modes are refused (-1).
int pc_set_mode(int mode);
// Selects the font height: 25 rows or the largest count the display allows. Returns the rows.
int pc_set_rows(int rows);
// The largest row count the display allows (25..100); 0 when it cannot show 80x25 at all.
int pc_max_rows();
// True while the display can show an 80-column text mode.
bool pc_text_ok();

// --- keyboard BIOS ---
// True when a key word is waiting. Shows the screen first and, when nothing is waiting, waits
// a few milliseconds for input so that a polling loop stays idle.
bool pc_key_waiting();
// The same for a busy loop: never waits, and shows the screen only now and then.
bool pc_key_ready();
// True when a key word is waiting, after one look at the input now that never waits (the
// screen is shown first, as before any wait).
bool pc_key_now();
// Sleeps until input comes (a key, a mouse move or button, a change of the shift keys) or
// `ms` pass on the program's clock, whichever is first; shows the screen first. An animation
// waits here between its frames so that it costs nothing in between.
void pc_wait_input(unsigned ms);
// The next key word (scan code high byte, character low byte); waits when none is waiting.
uint16_t pc_read_key();
uint16_t pc_shift_flags();
// A typed character that code page 866 has not comes as this key word; pc_key_char tells which.
constexpr uint16_t PC_KEY_HOST_CHAR = 0xFE00;
// The Unicode character of the key pc_read_key returned last, when it was typed as one (0
// when not known: a key of the keyboard's own, or one pushed as a bare key word).
char32_t pc_key_char();

// --- mouse driver (functions 0-8 and 10, pixel coordinates = cell x 8) ---
void pc_mouse(MouseRegs& r);

// --- timer ---
// BIOS ticks (18.2 per second) since start, scaled by QX_TIME_SCALE.
uint32_t pc_ticks();
// Milliseconds since start on the same (scaled) clock.
uint64_t pc_millis();
// Pauses; shows the screen first.
void pc_delay_ms(unsigned ms);

// --- sleeping at rest ---
// A wait that nothing but input ends sleeps in the kernel. Whatever changes the screen by
// itself (the clock, a timer) says when it is next due; the sleep ends then at the latest.
// The due times hold for the next sleep only, so a timer says it again before every wait.
void pc_wake_by(uint64_t millis);
// The next wait for a key that finds none may sleep until input or the earliest pc_wake_by
// time; without it an empty wait returns within a few milliseconds (a polling loop). The
// leave lasts for one wait for a key; false takes back one that no wait used.
void pc_allow_sleep(bool allow = true);
// The pc_millis time at which the wall clock next turns to a new second.
uint64_t pc_millis_at_next_second();

// --- speaker: timer channel 2 ---
// divisor 0 switches the speaker off; otherwise the tone is 1193182 / divisor Hz.
void pc_speaker(uint16_t divisor);

// Shows the current frame now (the back end otherwise does it when the program waits).
void pc_flush();
// The display changed size since the last call (terminal resize); clears the flag.
bool pc_resized();
// Leaves the full screen for a command: the normal screen and the terminal's own key and
// mouse modes come back, input stays raw. pc_resume takes the screen back and redraws it all.
void pc_suspend();
void pc_resume();
// Input ended for good (closed terminal): the program should shut down.
bool pc_input_closed();
