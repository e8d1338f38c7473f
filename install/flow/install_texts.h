// Every text the installer shows.
#pragma once

#include <string>
#include <string_view>

namespace text {
inline constexpr std::string_view caption = "Installation ";
inline constexpr std::string_view no_setup_file = "The setup information file was not found!\rInstallation aborted!";
inline constexpr std::string_view ask_target = "Please enter target directory for installation";
inline constexpr std::string_view dir_exists =
    "The specified directory already exists. Do you want to install the program there anyway? "
    "(Existing versions will be overwritten!)";
inline constexpr std::string_view installing = "Installing file:";
inline constexpr std::string_view no_windows_copy = "Could not install the file %s to your Windows directory!";
inline constexpr std::string_view no_system_copy = "Could not install the file %s to your Windows System directory!";
inline constexpr std::string_view copy_by_hand =
    "\rPlease leave Windows after the installation and copy the file by hand to that directory (the big "
    "binary file is packed with pkzip)!";
inline constexpr std::string_view read_error = "Error reading %s!\rDisk may be defective!";
inline constexpr std::string_view write_error = "Error writing %s!";
inline constexpr std::string_view aborted = "Installation aborted!";
inline constexpr std::string_view disk_full = "Disk full!";
inline constexpr std::string_view ask_group = "Do you want to create a group in Program Manager?";
inline constexpr std::string_view creating_group = "\rCreating program group...";
inline constexpr std::string_view failed = "Installation NOT successful!";
inline constexpr std::string_view succeeded = "Installation successful!";
inline constexpr std::string_view ask_restart =
    "Some files in your Windows System directory were updated.\rTo make the changes effective, you must now "
    "restart Windows.\rDo you want to restart Windows NOW?";
inline constexpr std::string_view short_title = "install";
inline constexpr std::string_view running =
    "The program %s is already running, but it should not run during installation! Choose OK to close the "
    "program or Cancel to interrupt installation.";
inline constexpr std::string_view not_closed =
    "%s could not be closed correctly. Please close the program by hand and restart Install afterwards!";
inline constexpr std::string_view error_title = "Error";
inline constexpr std::string_view no_progman = "Programm-Manager does not answer!";
inline constexpr std::string_view no_group = "Could not create program manager group!";
inline constexpr std::string_view group_none = "none";

// format with its "%s" replaced by arg.
inline std::string fill(std::string_view format, std::string_view arg) {
  const size_t at = format.find("%s");
  if (at == std::string_view::npos) return std::string(format);
  std::string out(format.substr(0, at));
  out += arg;
  out += format.substr(at + 2);
  return out;
}
}  // namespace text
