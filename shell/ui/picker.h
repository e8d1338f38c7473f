// What the two list pickers share: the items, the moves through them, the event loop and the
// exit (not part of the interface).
#pragma once
#include <string_view>

#include "pick_list.h"

// The items of a picker, in any of their three layouts.
struct PickItems {
  const void* items;
  int count;
  int record_size;
  uint16_t flags;
  std::string_view at(int i) const;
};

class Picker {
 public:
  virtual ~Picker() = default;
  // The whole run: open, loop, exit. `flags` is the descriptor's own field (PL_FIRST_EVENT is
  // cleared in it).
  int run(uint16_t& flags, EventRecord* event);

 protected:
  static constexpr int kGoOn = 1;  // an action that does not end the picker

  // `top` and `current` are the descriptor's own fields: read on entry, written back before
  // each idle check and on exit.
  Picker(const WindowSpec* box, PickItems items, uint16_t& top, uint16_t& current, int bar_bg,
         int bar_fg);
  // What the two kinds of list do differently.
  virtual int visible() const = 0;  // rows (pick_list) or columns x rows (pick_columns)
  virtual void draw_items() = 0;    // every visible place, cleared where there is no item
  virtual void draw_item(int i) = 0;
  virtual void draw_scroll_bar() = 0;
  virtual int key(const EventRecord& ev) = 0;
  // A press inside the box; `first` is the caller's stored event. Sets `scrolled` when the
  // press scrolled, so a held button repeats.
  virtual int press_inside(const EventRecord& ev, bool first, bool& scrolled) = 0;
  virtual bool idle_stop() = 0;

  // Moves shared by both; each runs against the end of the list when it cannot move.
  void home();
  void end();
  void page_up();
  void page_down();
  void end_of_list();
  // An interior click on item i.
  int click_item(int i, bool first);
  // The box's interior, in absolute cells.
  int in_top() const;
  int in_left() const;
  int in_height() const;
  int in_width() const;
  bool framed() const { return box_->frame_style != FRAME_NONE; }
  bool has(uint16_t flag) const { return flags_ & flag; }
  bool on_bar(int i) const { return i == current_ && !has(PL_NO_BAR); }

  const WindowSpec* box_;
  PickItems items_;
  int top_, current_;
  int bar_bg_, bar_fg_;
  uint16_t flags_ = 0;
  int shift_ = 0;  // sideways offset
  bool beeped_ = false;

 private:
  void show_changes(int old_top, int old_current, int old_shift);
  void write_back();
  uint16_t& top_out_;
  uint16_t& current_out_;
};
