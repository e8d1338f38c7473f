// The directories the last searches went through, so that a search one level below one of
// them (a walk, a panel entering a directory) asks about its parent only, not about every
// directory from the drive's root down. Internal to the disk services.
#pragma once
#include <cstdint>
#include <string_view>

struct NameTable;

// The table of a search directory given as a canonical DOS path ("C:\A\B"), when it is a
// remembered directory or one name below one; the directory and its parent are checked
// against the host, and neither is a drive's root. Null otherwise, or on any failure: the
// caller resolves the path itself.
NameTable* search_dir_quick(std::string_view dos_dir);
// The table of a search directory that is entry `index` of the table `parent`, as a search of
// its parent gave it: opened by the host name listed there, without checking the parent again
// (a walk enters each directory it has just listed). The entry must still stand there under
// the last name of `dos_dir`. Null when it does not, or on any failure: the caller resolves
// the path itself, which checks the parent.
NameTable* search_dir_below(std::string_view dos_dir, uint32_t parent, uint32_t index);
// Remembers the table of a directory that a search resolved.
void search_dir_remember(std::string_view dos_dir, uint32_t table_id);
// Forgets them all (the drives were mapped again).
void search_dirs_forget();
