#include "term_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

bool term_has_repeat() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
  const char* rep = tigetstr(const_cast<char*>("rep"));
  const bool has = rep != nullptr && rep != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return has;
}
