// What the terminal named by TERM can do beyond the common set, from its terminfo entry.
#pragma once

// The terminal repeats the last character (REP, CSI n b). False when TERM has no entry.
bool term_has_repeat();
