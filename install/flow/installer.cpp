// The run from start to the final message.
#include <cctype>

#include "install_texts.h"
#include "installer.h"
#include "setup_file.h"

namespace {

constexpr int max_target_len = 78;

std::string failure_text(int result, std::string_view path) {
  switch (result) {
    case INST_READ: return text::fill(text::read_error, path);
    case INST_WRITE: return text::fill(text::write_error, path);
    case INST_CANCELLED: return std::string(text::aborted);
    default: return std::string(text::disk_full);
  }
}

void final_message(Installer& inst, int result) {
  InstallHost& h = inst.host;
  if (result != INST_OK) {
    h.message_box(text::failed, inst.caption, MB_WARN);
  } else if (!inst.restart_needed) {
    h.message_box(text::succeeded, inst.caption, MB_WARN);
  } else if (h.message_box(text::ask_restart, text::short_title, MB_ASK_YES) == ANSWER_YES) {
    h.restart_windows();
  }
}

}  // namespace

int installer_begin(Installer& inst, std::string_view program_path) {
  InstallHost& h = inst.host;
  inst.cancel = false;
  inst.setup_file = setup_file_name(program_path);
  size_t slash = program_path.find_last_of("\\/");
  inst.source_dir = slash == std::string_view::npos ? std::string() : std::string(program_path.substr(0, slash + 1));
  inst.program = setup_value(inst.setup_file, setup_program);
  inst.caption = std::string(text::caption) + inst.program;
  if (!setup_file_readable(inst.setup_file)) {
    h.message_box(text::no_setup_file, inst.caption, MB_WARN);
    return INST_END;
  }
  h.show_main(inst.caption);
  std::string answer;
  if (!h.ask_line(inst.caption, text::ask_target, setup_value(inst.setup_file, setup_dir), max_target_len, answer))
    return INST_END;
  inst.target = answer;
  return INST_OK;
}

void warn_not_installed(Installer& inst, int type, std::string_view dest) {
  std::string message = text::fill(type == 'S' ? text::no_system_copy : text::no_windows_copy, dest);
  inst.host.message_box(message + std::string(text::copy_by_hand), inst.caption, MB_WARN);
}

int install_files(Installer& inst) {
  InstallHost& h = inst.host;
  for (const std::string& value : setup_list(inst.setup_file, setup_install)) {
    CommaSplit split = split_at_comma(value);
    char type = split.second.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(split.second[0])));
    bool system = type == 'W' || type == 'S';
    std::string name(split.first);
    std::string source = inst.source_dir + name;
    std::string dir = type == 'S' ? with_backslash(h.system_dir())
                      : type == 'W' ? with_backslash(h.windows_dir())
                                    : inst.target;
    std::string dest = dir + name;
    Version decision = Version::copy;
    if (system) {
      decision = version_test(inst, source, dest);
      if (decision == Version::keep) continue;
    }
    std::string failed_path;
    int r = type == 'Z' ? unpack_archive(inst, source, dest, failed_path) : copy_file(inst, source, dest, failed_path);
    if (system) {
      if (r != INST_OK) warn_not_installed(inst, type, dest);
      else if (type == 'S' && decision == Version::copy_by_date) inst.restart_needed = true;
      continue;
    }
    if (r != INST_OK) {
      h.message_box(failure_text(r, failed_path), inst.caption, MB_WARN);
      return r;
    }
  }
  return INST_OK;
}

int installer_run(Installer& inst) {
  InstallHost& h = inst.host;
  int r = check_target(inst);
  if (r == INST_OK) r = close_running(inst);
  if (r != INST_OK) return r;

  h.progress_open(inst.caption);
  h.progress_text(PROGRESS_TITLE_TEXT, text::installing);
  r = install_files(inst);
  if (r == INST_OK) {
    std::string group = setup_value(inst.setup_file, setup_group_name);
    if (group != text::group_none && h.message_box(text::ask_group, inst.caption, MB_ASK_YES) == ANSWER_YES) {
      h.progress_text(PROGRESS_FILE_TEXT, text::creating_group);
      create_group(inst, group);
    }
  }
  h.progress_close();
  final_message(inst, r);
  return r;
}

void installer_cancel(Installer& inst) { inst.cancel = true; }

void installer_progress_command(Installer& inst, int16_t& word) {
  if (word >= 0 && word <= 100) inst.host.progress_bar(word);
  word = static_cast<int16_t>(inst.cancel ? -1 : 0);
}
