// The command line under the panels and its prompt, programs started directly, and the
// history of command lines. All the state lives in the SettingsBlock (command_line, cmd_cursor,
// cmd_scroll, history, history_index). The Enter keys and the names of the current entry, which
// join the command line and the panels, are the program's.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panel.h"

// One entry of a panel's file table, as the command line sees it.
struct CmdEntry {
  char name[13];    // "NAME.EXT" as the panel shows it, zero-terminated
  bool directory;
  bool executable;  // the host can run it: an execute bit and a "#!" line or an ELF header
};

// What the commands leave to the program. A null hook gives the plain behaviour.
struct CommandHooks {
  // Starts a program by DOS path with the arguments that follow its name and waits: 0 when it
  // ran, -1 when it could not be started. Null: the platform's run_direct_host on the
  // standard terminal.
  int (*start_program)(std::string_view path, std::span<const std::string> args) = nullptr;
};
extern CommandHooks command_hooks;

// --- editing: every operation sets ST_REDRAW_CMDLINE ---
constexpr int CMD_MAX = 127;  // characters in command_line

// At the cursor, or over it in overtype mode; a full line refuses it with a short tune.
void cmd_insert(uint8_t c);
// Each character as cmd_insert does, with one tune when any was refused.
void cmd_insert_text(std::string_view s);
void cmd_delete_at(int pos);
void cmd_backspace();
void cmd_delete_word_left();  // back to a space or a comma
void cmd_right();
void cmd_left();
void cmd_word_left();
void cmd_word_right();
void cmd_home();
void cmd_end();
void cmd_toggle_overtype();
// Clears the text (an empty text stays empty).
void cmd_clear();
// No text typed.
bool cmd_is_empty();
// Replaces the whole text and puts the cursor at its end.
void cmd_set_text(std::string_view text);

// --- drawing (the row above the key bar) ---
// The text from the scroll offset, and with `full` (unless ST_REDRAW_CMDLINE is set) the prompt
// before it; places the hardware cursor; clears ST_REDRAW_CMDLINE.
void draw_command_line(bool full);
// The command about to run, with its prompt, on the screen the command's output will follow.
void cmd_show_for_run();
// Expands the PROMPT setting ("$P$G" when unset) for the panel path and writes its last line
// at the cursor, moving the cursor past it. Printed to the `console` (a command is about to
// run), the screen first scrolls up for the line feeds and the lines before the last stand
// on the rows above. Returns the columns the last line took.
int build_prompt(const char* path, bool console = false);

// What the $ codes of a prompt read besides the path.
struct PromptFacts {
  int year, month, day, weekday;  // weekday 0 = Sunday
  int hour, minute, second;
  uint8_t major, minor;           // the system version
};
// The facts of now.
PromptFacts prompt_facts_now();
// The PROMPT setting expanded (code page 866 bytes, escape sequences included).
std::string expand_prompt(std::string_view setting, std::string_view path, const PromptFacts& f);
// What an expanded prompt leaves on one screen row: escape sequences take no columns, a line
// break starts the row over; at most CMD_PROMPT_MAX characters.
constexpr int CMD_PROMPT_MAX = 79;
std::string prompt_cells(std::string_view expanded);
// Every line of an expanded prompt as prompt_cells gives the last one.
std::vector<std::string> prompt_lines(std::string_view expanded);

// --- running ---
// Removes the blanks before the text, keeping the cursor on its character.
void cmd_strip_leading_blanks();
// Starts a program by DOS path with the arguments that follow its name, showing `notice`
// ('@' between lines) while it runs; the screen comes back afterwards and keys typed meanwhile
// are dropped. 0 when it ran, whatever its exit status; -1 when it could not be started.
int run_direct(std::string_view path, std::span<const std::string> args, const char* notice);
// The word that names an entry of `dir` on a command line so that the host shell takes it as
// that one file whatever its host name holds ($, quotes, parentheses, a leading '-').
// `command`: the word is the program to run.
std::string entry_word(const char* dir, const char* name, bool command);
// A queued command line as it is run: one that names an existing batch file (a DOS path or a
// name in the current directory ending in ".bat") becomes sh with its quoted host path;
// any other line is returned as it is.
std::string batch_file_command(std::string_view line);

// --- history: 15 slots in the SettingsBlock, slot 0 the oldest ---
// Before command_line runs: stores it at the end, dropping an equal older entry.
void history_save();
enum { HISTORY_PREVIOUS = 0, HISTORY_NEXT = 1 };
void history_step(int direction);
// Alt-F8: the list of entries; the chosen one becomes the command line.
void history_pick();
