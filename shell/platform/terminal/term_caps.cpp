#include "term_caps.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <string_view>

bool term_has_repeat() {
  int err = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) return false;
  const char* rep = tigetstr(const_cast<char*>("rep"));
  const bool has = rep != nullptr && rep != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return has;
}

TermFitness term_fitness(const char* term) {
  TermFitness f;
  if (!term || !*term || std::string_view(term) == "dumb") {
    f.full_screen = false;
    return f;
  }
  int err = 0;
  // A name without an entry here may still be a capable terminal (its entry not installed):
  // it is taken at its word, in colour.
  if (setupterm(const_cast<char*>(term), STDOUT_FILENO, &err) != OK) return f;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  f.full_screen = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  f.colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return f;
}
