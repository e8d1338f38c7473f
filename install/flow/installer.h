// The installer's logic: start, target directory, running copies, the file list with copying,
// the version test and unpacking, the program group through DDE, the final messages. The front
// end owns the windows and forwards their events to the functions below.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "install_host.h"

enum : int {
  INST_OK = 0,
  INST_END = -1,  // the program ends at once, without further questions
  INST_READ = -2,
  INST_WRITE = -3,
  INST_CANCELLED = -4,
  INST_DISK_FULL = -5,
};

// The DDE message whose acknowledgement is awaited (the messages' own numbers).
enum : int { DDE_NONE = 0, DDE_INITIATE = 992, DDE_EXECUTE = 1000 };

// Ids of the progress dialog's texts, and the private message that starts the installation.
enum : int { PROGRESS_TITLE_TEXT = 120, PROGRESS_FILE_TEXT = 130, MSG_INSTALL = 0x0400 + 1 };

struct Installer {
  explicit Installer(InstallHost& h) : host(h) {}
  InstallHost& host;
  std::string source_dir;  // the installer's own directory, with a trailing backslash
  std::string setup_file;
  std::string program;     // the product's name
  std::string caption;
  std::string target;      // as typed; a trailing backslash once it is checked
  bool restart_needed = false;
  bool cancel = false;
  WindowId dde_server = 0;
  int dde_pending = DDE_NONE;
};

// Setup file, caption, main window and target directory. INST_OK when a target was given (the
// front end then posts MSG_INSTALL to the main window), INST_END to end the program.
int installer_begin(Installer& inst, std::string_view program_path);
// The installation, up to its final message: INST_OK on success, INST_END when it stopped at a
// question, else the failure that ended the file list.
int installer_run(Installer& inst);

// Events of the windows.
void installer_cancel(Installer& inst);
// Command 120 of the progress dialog: draws a percentage, answers -1 to cancel or 0.
void installer_progress_command(Installer& inst, int16_t& word);
// WM_DDE_ACK from a window; returns what it answered (DDE_INITIATE, DDE_EXECUTE or DDE_NONE).
int installer_dde_ack(Installer& inst, WindowId from);
void installer_dde_terminate(Installer& inst, WindowId from);
// The main window is going away.
void installer_end(Installer& inst);

// The steps, for their tests.

// The target with a trailing backslash dropped, unless it is a drive root's.
std::string target_trimmed(std::string_view typed);
std::string with_backslash(std::string_view dir);
// Makes the target current or creates it, asks about an existing one, adds the backslash.
int check_target(Installer& inst);
// Closes running copies of the programs of section "Not running".
int close_running(Installer& inst);

struct VersionFacts {
  bool dest_exists = false;
  bool source_exists = false;
  bool source_versioned = false;
  bool dest_versioned = false;
  uint64_t source_version = 0, dest_version = 0;
  uint32_t source_time = 0, dest_time = 0;  // DOS date and time
};
enum class Version { keep, copy, copy_by_date };
Version version_decision(const VersionFacts& f);
Version version_test(Installer& inst, std::string_view source, std::string_view dest);

// Copies in blocks of 32,000 bytes with the progress bar and cancel. On failure failed_path is
// the path the message names.
int copy_file(Installer& inst, std::string_view source, std::string_view dest, std::string& failed_path);
// Unpacks a type Z entry.
int unpack_archive(Installer& inst, std::string_view source, std::string_view dest, std::string& failed_path);
// The warning for a file of the Windows ('W') or System ('S') directory that could not be put there.
void warn_not_installed(Installer& inst, int type, std::string_view dest);
// Installs every entry of section "install"; the failure that ended the list, shown.
int install_files(Installer& inst);

// "[CreateGroup("g")][AddItem("i")]..." for the group and its command lines.
std::string dde_group_commands(std::string_view group, std::span<const std::string> items);
// Initiates the conversation and sends the group with the items behind the target directory.
void create_group(Installer& inst, std::string_view group);
