// Running commands on the host: DOS names in the command line translated, the command on a
// pseudo-terminal relayed to the real terminal, and the user's screen kept by a terminal
// emulator so that the shell can show it behind its panels.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// --- command lines ---
// The command line (code page 866) as the host shell gets it (UTF-8). Unquoted words that are
// short names of entries in the current DOS directory become their host names (an executable
// in command position "./name"), DOS paths of existing entries their host paths; every name
// put in is single-quoted where the shell would read it as anything but one word. Words that
// match nothing, or already are host names, stay as typed.
std::string host_command_line(std::string_view line);
// The text as one shell word: single-quoted unless it is made of plain characters only.
std::string shell_quote(std::string_view text);

// --- running ---
// Runs a command line through $SHELL -c (else /bin/sh -c), with default signal dispositions,
// in the host directory of the current DOS directory, on a pseudo-terminal relayed between
// in_fd and out_fd (the real terminal), passing window-size changes on; waits for it. The
// screen is given up (pc_suspend) and taken back (pc_resume) around it. Returns the exit
// status (128 + the signal when one ended it), or -1 when it could not be started.
int run_command(std::string_view line, int in_fd = 0, int out_fd = 1);
// Starts a program by host path with its argument vector (argv[0] first) the same way and
// waits. Returns 0 when it ran, whatever its exit status, -1 when it could not be started.
int run_program(const std::string& path, std::span<const std::string> argv, int in_fd = 0,
                int out_fd = 1);
// The platform side of run_direct: a program by DOS path, and arguments (code page 866) of
// which those naming existing entries are passed as host paths.
int run_direct_host(std::string_view program, std::span<const std::string> args, int in_fd = 0,
                    int out_fd = 1);

// --- the user's screen ---
// Writes rows x cols (character, attribute) pairs in code page 866 with PC attributes: the
// emulator's rows from the top, or the last rows up to the cursor when it has more. Returns
// the rows written.
int user_screen_read(uint8_t* cells, int rows, int cols);
// The cursor within what user_screen_read gives for that many rows (0-based).
void user_screen_cursor(int rows, int& row, int& col);
// Output that reached the real terminal outside a command (the shell's own console text).
void user_screen_feed(std::string_view utf8);
// Follows a change of the real terminal's size.
void user_screen_resize(int rows, int cols);
