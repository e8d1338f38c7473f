// One edit of an input line, kept across returns so a dialog can let the user go on editing
// after a key or click it did not want (not part of the interface).
#pragma once
#include <memory>

#include "edit_line.h"
#include "screen.h"

class EditSession {
 public:
  explicit EditSession(const EditLine& line);
  ~EditSession();
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;
  // False when the field has no cell on the screen or the copy could not be made.
  bool ok() const { return text_ != nullptr; }
  // Edits until a result of edit_line; a later call goes on where this one stopped.
  int run(EventRecord* event);

 private:
  // The field's cells from the line's row and columns, cut to the screen.
  void place();
  void draw(bool show_selection);
  void type(uint8_t c, char32_t host = 0);
  // Digits-only fields refuse other characters (with the beep when asked).
  bool refuses(uint8_t c) const;
  // A special key; returns true with `result` set when the edit ends.
  bool special(uint16_t code, int& result);
  void remove_at(int i);
  void copy_back() const;
  bool full_field() const { return n_ == w_ && w_ == cap_; }

  const EditLine& line_;
  std::unique_ptr<char[]> text_;
  std::unique_ptr<char32_t[]> host_;  // beside text_ when the line has host characters
  int cap_ = 0, n_ = 0, p_ = 0, o_ = 0;
  int row_ = 0, first_ = 0, w_ = 0;
  bool insert_ = true, selected_ = false;
  // At a new screen size the field is placed again from its line (its box's owner moves it
  // first) and drawn.
  BoxRedraw redraw_{[this] {
    if (!text_) return;
    place();
    if (w_ < 1) return;
    if (p_ - o_ >= w_) o_ = p_ - w_ + 1;
    draw(true);
  }};
};
