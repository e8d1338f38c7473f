// Screen and boxes: the text screen of (character, attribute) cells, framed boxes on a stack
// that saves what lies under them, text and fills relative to a box, the hardware cursor.
// Coordinates are 1-based. A colour pair is a background (0-7) and a foreground (0-15, +16 blinks);
// the pair 0/0 writes characters only and keeps the cells' colours.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

struct ScreenInfo {
  uint16_t adapter;  // 0 CGA, 1 EGA, 2 VGA, 5 monochrome
  uint16_t status_port;
  uint16_t mode;
  uint16_t active_page;
  uint16_t buffer_segment;
  uint16_t page_offset;
  uint32_t page_size;
  uint32_t screen_bytes;
  uint16_t pages;
  uint16_t rows;
  uint16_t columns;
};
extern ScreenInfo screen_info;
// Takes the screen's live size (the display was resized) into screen_info and the full-screen
// box; true when it changed. What is drawn stays; laying the screen out again is the caller's.
bool scr_follow_size();
// How often scr_follow_size found a new size: a full-screen view that sees it change lays
// itself out again.
unsigned scr_size_changes();

enum : int8_t { FRAME_NONE = -1, FRAME_BLANK = 0, FRAME_SINGLE = 1, FRAME_DOUBLE = 2 };
enum : uint8_t {
  WF_TITLE_LEFT = 0x01,
  WF_TITLE_RIGHT = 0x02,
  WF_SHADOW = 0x04,        // right and below
  WF_SHADOW_ABOVE = 0x08,  // right and above
  WF_MARGIN = 0x10,
  WF_ON_SCREEN = 127,      // dialog runner: the box is already drawn
};

#pragma pack(push, 1)
struct WindowSpec {
  int16_t frame_style;
  uint32_t title;  // a title reference (spec_set_title); 0 = none
  uint8_t body_bg, body_fg;
  uint8_t frame_bg, frame_fg;
  uint8_t title_bg, title_fg;
  uint8_t fill_char;
  uint8_t top, left, bottom, right;  // 1..255: a screen is at most 255 columns wide
  uint8_t flags;
};
#pragma pack(pop)
static_assert(sizeof(WindowSpec) == 18);
// A screen coordinate as a WindowSpec's byte fields hold it.
inline uint8_t box_coord(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Titles are kept as 32-bit references so the record keeps its stored layout; the text itself
// stays the caller's.
void spec_set_title(WindowSpec& spec, const char* title);
const char* spec_title(const WindowSpec& spec);

enum { SAVE_WHOLE = 0, SAVE_NONE = 1, SAVE_RECT = 2 };

// One entry of the box stack.
struct BoxNode {
  BoxNode* next;  // newer
  BoxNode* prev;  // older
  WindowSpec spec;
  uint8_t* buffer;  // screen layout: same offsets as on screen
  uint16_t flags;
};
enum : uint16_t { BOX_ON_DEMAND = 0x01, BOX_WHOLE_SCREEN = 0x04 };
BoxNode* box_base();
BoxNode* box_current();
void box_set_current(BoxNode* node);
// The scratch screen (display page 1).
uint8_t* scratch_screen();
// Window-system state: 0 not started, 1 suspended, 2 ready.
int window_state();

// Start-up and modes.
int ui_init(int flags, int nodes, int mode);
void ui_done(int mode);
int scr_set_mode(int mode);
void scr_detect();

// Boxes.
int win_open(int save_mode, const WindowSpec* spec);
int win_close();

// An open box that follows the screen's size. While one lives, a change of the size lays out
// again what lies under the boxes (the shell, through ui_hooks.lay_out_screen), then takes the
// saved screen of each open box again at the new size, bottom box first, and calls the
// `redraw` of each box's owners, oldest first: it places the box where its formula puts it
// now (win_redraw) and draws what the box holds. A box opened after the last BoxRedraw
// belongs to it; an open box without one keeps its cells where they were.
class BoxRedraw {
 public:
  explicit BoxRedraw(std::function<void()> redraw);
  ~BoxRedraw();
  BoxRedraw(const BoxRedraw&) = delete;
  BoxRedraw& operator=(const BoxRedraw&) = delete;
  // The box opened last is now the one it draws (an owner that opens its box anew).
  void take_newest_box() { at_ = box_current(); }

 private:
  friend void boxes_follow_size();
  std::function<void()> redraw_;
  BoxNode* at_;  // the box open when it was made
};
// During a redraw: draws the box (frame, fill, shadow, title) at `spec`, where the newest box
// of the redraw's owner now stands; null for a box of the whole screen, which has nothing of
// its own to draw. Clipped to the screen. A box whose owners call it for none keeps its cells.
void win_redraw(const WindowSpec* spec);
// Lays the boxes out again after scr_follow_size found a new size (get_event does it).
void boxes_follow_size();

// Text and fills.
enum : int { TX_PAD = 0x100, TX_WRAP = 0x200 };
int win_text(const WindowSpec* spec, int row, int col, const char* s, int bg, int fg, int flags);
// Host text (UTF-8: a name, a path, a line of a file) at (row, col) of the box, each character
// as it is, a wide one in two cells; `cells` > 0 makes it a field of that many cells, padded
// with blanks, where a wide character that would not fit shows as one blank. Returns the
// cells written.
int win_host_text(const WindowSpec* spec, int row, int col, std::string_view text, int bg, int fg,
                  int cells);
int win_text_own(const WindowSpec* spec, int row, int col, const char* s, int flags);
int scr_text(int row, int col, const char* s, int bg, int fg, int flags);
int win_fill(const WindowSpec* spec, int row, int col, int ch, int bg, int fg, int count,
             int vertical);
int scr_fill(int row, int col, int ch, int bg, int fg, int count, int vertical);
int scr_attr(int row, int col, int bg, int fg, int count, int vertical);
// The attribute run beneath scr_attr; attr SHADOW_ATTR applies the shadow transform.
constexpr int SHADOW_ATTR = -1;
int scr_attr_run(int row, int col, int attr, int count, int vertical);
int win_scroll(const WindowSpec* spec, int direction, int lines);
int win_clear(const WindowSpec* spec);
int win_clear_area(const WindowSpec* spec, int row1, int col1, int row2, int col2);
int scr_clear(int bg, int fg);
uint8_t* scr_save(uint8_t* buffer);
int scr_restore(const uint8_t* buffer);
void scr_free(uint8_t* buffer);  // releases a buffer scr_save allocated
int scr_read(int row, int col, char* out, int count);
int scr_word_at(int row, int col, char* out);
bool is_word_char(uint8_t c);

// The attribute byte of a colour pair.
inline uint8_t make_attr(int bg, int fg) {
  return static_cast<uint8_t>(((bg * 16) & 0x70) | (fg & 0x0F) | ((fg / 16) * 128));
}
// The screen cell (row, col), or null off the screen.
uint8_t* scr_cell(int row, int col);

// Cursor.
enum { CUR_HIDDEN = 0, CUR_UNDERLINE = 1, CUR_BLOCK = 2 };
void cur_shape(int kind);
void cur_move(int row, int col);
int win_cur_move(const WindowSpec* spec, int row, int col);
void cur_get(int* kind, int* row, int* col);
