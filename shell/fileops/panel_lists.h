// Commands over the file lists of the panels: comparing the two shown directories, the
// panel's filter, and the list of marked names (QX.TMP).
#pragma once
#include <cstdint>
#include <string>

#include "panel.h"

// --- compare directories ---
enum CompareMode : int {
  COMPARE_NOT_EQUAL = 1,  // missing on the other side, or another date, time or size
  COMPARE_GREATER = 2,    // missing, newer, or as new and larger
  COMPARE_EQUAL = 3,      // the same date, time and size on both sides
};
// Marks the files of the active panel and of the next shown one that the mode selects; marks
// already there stay. The count of files the mode selected; when it is 0 a box says the
// directories appear identical (or, for COMPARE_EQUAL, different). -1 when the two are not
// two different file lists with entries (nothing happens then).
int compare_directories(int mode);

// --- filter ---
// The filter dialog over the panel: all files, executables or a custom pattern. The pattern
// typed is kept even on Esc; on Ok the kind changes and the panel is read again.
void filter_dialog(Panel& p);

// --- list of marked names ---
constexpr const char* MARKED_LIST_NAME = "QX.TMP";
// The bytes of the list for these names: each padded with blanks to 13 characters, CR LF
// between lines, none after the last.
std::string marked_list_text(const Panel& p);
// Shift-Ins: the marked names of the active panel into QX.TMP in its directory, written to a
// new file that then takes the old one's place, so a failure leaves the old list whole. The
// number of names written, 0 when none was marked, -1 when the list could not be written.
int list_marked_names();
