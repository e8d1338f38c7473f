// What the terminal named by TERM can do beyond the common set, from its terminfo entry.
#pragma once

// The terminal repeats the last character (REP, CSI n b). False when TERM has no entry.
bool term_has_repeat();

struct TermFitness {
  bool full_screen = true;  // the terminal can address the cursor
  int colours = 8;          // colours it shows (-1 or 0 when none)
};
// What the terminal named `term` (the value of TERM) offers a full-screen program: none when
// TERM is unset or empty or "dumb" or its entry cannot move the cursor.
TermFitness term_fitness(const char* term);
