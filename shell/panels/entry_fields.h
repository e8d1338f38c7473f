// The fields of an entry as the full view and the mini status line show them, and the number
// texts of the info view and the mini status line.
#pragma once
#include <cstdint>
#include <string>

#include "dos.h"
#include "file_table.h"

// 12 characters: base name in 1-8, extension in 10-12. Hidden and system entries show a
// capital first letter and a light shade in 9; with marks_by_char (Black and White, LapTop)
// a marked entry shows a half block there, or a full block when it is hidden or system.
void name_field(const FileEntry& e, bool marks_by_char, char (&out)[13]);
// 9 characters, right-aligned: a file's size (scaled with K, M or G when it does not fit), the
// markers of ".." and of a directory, or a directory's size when show_dir_size.
void size_field(const FileEntry& e, bool show_dir_size, char (&out)[10]);
// 8 characters in the country's order and separator; "??.??.??" for an unknown order.
void date_field(uint16_t date, const DosCountry& c, char (&out)[9]);
// 6 characters: " hh:mm", or "hh:mma"/"hh:mmp" with a 12-hour clock.
void time_field(uint16_t time, const DosCountry& c, char (&out)[7]);

// A number right-aligned in `width` characters, scaled to K, M, G (units of 1024) when its
// digits do not fit.
std::string fitted_number(uint64_t v, int width);
// Decimal digits in groups of three separated by `sep`; 0 gives "0".
std::string number_text(uint64_t v, char sep);
