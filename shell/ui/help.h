// The help viewer and context help. Topics are program numbers (n below 28001 stands for the
// stored number n + 28000). Results are 0 or the negative codes of help_file.h.
#pragma once
#include <cstdint>

// Viewer.
int open_help(const char* path);  // the new file's identifier (>= 1); it becomes current
int select_help(int id);          // the previous identifier
int close_help(int id);
int set_help_topic(int n);
// Shows topic n in a box (rectangle values of 0 are automatic) until the user closes it.
int show_topic(int n, int top, int left, int bottom, int right, int flags);
// The topic a link of the current topic (or its next pages) with the text `word` points to.
int show_keyword(const char* word, int top, int left, int bottom, int right, int flags);
// Shadow right and below, as the help command opens its box.
constexpr int HELP_COMMAND_FLAGS = 100;

// Context layer: F1 (key 0) and Shift+F1 (key 1) inside get_event. Mode bit 1 (value 1) closes
// the file after every use; mode 0 opens it at once.
void help_init(const char* path, int mode);
int push_help_topic(int key, const char* keyword, int number);
void pop_help_topic(int key);
void help_for(int key);
// Topic numbers of the current language start after this (0: the first language). Null: 0.
void help_set_topic_base(int (*base)());
// Closes every help file and forgets the context (at shutdown and between tests).
void help_reset();
