#include "fake_host.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "hostfs.h"
#include "path_text.h"

namespace fs = std::filesystem;

std::vector<std::string> FakeHost::texts() const {
  std::vector<std::string> out;
  for (const ShownBox& b : boxes) out.push_back(b.text);
  return out;
}

void FakeHost::show_main(std::string_view caption) { main_caption = caption; }

bool FakeHost::ask_line(std::string_view title, std::string_view prompt, std::string_view initial, int max_len,
                        std::string& answer) {
  line_title = title;
  line_prompt = prompt;
  line_offered = initial;
  line_max = max_len;
  answer = line.empty() ? std::string(initial) : line;
  return line_given;
}

int FakeHost::message_box(std::string_view text, std::string_view title, int style) {
  boxes.push_back({std::string(text), std::string(title), style});
  auto it = answers.find(std::string(text));
  if (it != answers.end()) return it->second;
  return style == MB_ASK_YES ? ANSWER_YES : ANSWER_OK;
}

void FakeHost::progress_open(std::string_view title) {
  progress_is_open = true;
  progress_title = title;
}

void FakeHost::progress_text(int id, std::string_view text) {
  progress_texts[id] = text;
  if (id == PROGRESS_FILE_TEXT) file_texts.emplace_back(text);
}

void FakeHost::pump() {
  ++pumps;
  for (auto it = closing.begin(); it != closing.end();) {
    bool asked = std::find(close_requests.begin(), close_requests.end(), it->first) != close_requests.end();
    if (asked && --it->second <= 0) {
      for (auto& [cls, list] : windows) std::erase(list, it->first);
      it = closing.erase(it);
    } else {
      ++it;
    }
  }
  if (on_pump) on_pump();
}

void FakeHost::pump_wait(uint32_t ms) {
  now += ms;
  pump();
}

WindowId FakeHost::find_window(std::string_view window_class) {
  auto it = windows.find(std::string(window_class));
  return it == windows.end() || it->second.empty() ? 0 : it->second.front();
}

bool FakeHost::window_exists(WindowId w) {
  if (std::find(servers.begin(), servers.end(), w) != servers.end()) return true;
  for (auto& [cls, list] : windows)
    if (std::find(list.begin(), list.end(), w) != list.end()) return true;
  return false;
}

bool FakeHost::set_current_dir(std::string_view dir) {
  std::string full = full_path(dir);
  if (!host_is_dir(full)) return false;
  current = full;
  return true;
}

// The current directory in front of a relative path; "." and ".." resolved.
std::string FakeHost::full_path(std::string_view path) {
  std::string joined;
  if (path.size() >= 2 && path[1] == ':') joined = std::string(path);
  else if (!path.empty() && is_separator(path[0])) joined = current.substr(0, 2) + std::string(path);
  else joined = with_backslash(current) + std::string(path);
  std::vector<std::string> parts;
  std::string part;
  for (size_t i = 3; i <= joined.size(); ++i) {
    if (i < joined.size() && !is_separator(joined[i])) {
      part += joined[i];
      continue;
    }
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  }
  std::string out = joined.substr(0, 2) + "\\";
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "\\" : "") + parts[i];
  return out;
}

bool FakeHost::make_dir(std::string_view dir) { return host_make_dir(full_path(dir)); }

bool FakeHost::file_stamp(std::string_view path, FileStamp& stamp) {
  std::error_code ec;
  fs::path p(host_path(path));
  auto status = fs::status(p, ec);
  if (ec || !fs::exists(status)) return false;
  auto when = fs::last_write_time(p, ec);
  std::time_t t = std::chrono::system_clock::to_time_t(fs::file_time_type::clock::to_sys(when));
  std::tm tm{};
  localtime_r(&t, &tm);
  stamp.date_time = static_cast<uint32_t>((tm.tm_year - 80) << 25 | (tm.tm_mon + 1) << 21 | tm.tm_mday << 16 |
                                          tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
  auto a = attributes.find(upper(path));
  stamp.attributes = a != attributes.end() ? a->second : fs::is_directory(status) ? 0x10 : 0x20;
  return true;
}

bool FakeHost::set_file_stamp(std::string_view path, const FileStamp& stamp) {
  attributes[upper(path)] = stamp.attributes;
  return host_set_dos_time(path, stamp.date_time);
}

bool FakeHost::file_version(std::string_view path, uint64_t& version) {
  auto it = versions.find(upper(path));
  if (it == versions.end()) return false;
  version = it->second;
  return true;
}

void FakeHost::dde_initiate() {
  for (WindowId s : servers) installer_dde_ack(*inst, s);
}

bool FakeHost::dde_execute(WindowId server, std::string_view commands) {
  if (!execute_posts) return false;
  executed.emplace_back(server, std::string(commands));
  return true;
}
