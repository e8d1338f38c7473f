// The built-in editor (F4 on the file in a panel) beside the other file manager's editor
// (mcedit, skipped when it is not installed), on a 100 MB and a 3.5 MB text, each program on a
// pseudo-terminal of 80x25 with its keys sent as a terminal sends them. Timed from the key (for
// mcedit: from its start) to what the key should bring:
//   load     the text's first line on the terminal (read and first painted);
//   Ctrl-End the text's last line on the terminal;
//   key      a character typed there, on the terminal;
//   save     F2 until the file on disk holds the new bytes, beside cp of the same file, and
//            cp followed by sync of the copy: qx's save flushes the file to the disk before it
//            renames it into place, mcedit's and cp's do not.
//   build/bench/editor_bench [ROUNDS]      (default 5 rounds; median and spread of each)
// The programs take turns, round by round, each on its own copy of the text, and every
// round's save is checked: the file is the text with the characters typed so far.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench_dir.h"
#include "pty_run.h"
#include "pty_session.h"
#include "rounds.h"

namespace {

constexpr const char* kFirst = "FIRSTLINE";
constexpr const char* kLast = "tail-mark";
constexpr char kTyped = '%';  // in no text nor in what the programs draw around it
constexpr int kLimit = 60000;

struct Times {
  std::vector<double> load, end, key, save;
};

off_t file_size(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Sends F2 and waits (reading the terminal meanwhile) until the file is longer than `before`:
// the new text with its typed character is on disk. -1 when it did not come.
double save_until_written(PtySession& s, const std::string& path, off_t before, const std::string& f2) {
  const double t0 = now_ms();
  s.send(f2);
  while (now_ms() - t0 < kLimit) {
    if (file_size(path) > before) return now_ms() - t0;
    s.wait_for("\x01", 1);  // reads what came, a millisecond at most
  }
  return -1;
}

// One round of an editor already showing the text: Ctrl-End, a character, F2.
void edit_round(PtySession& s, Times& t, const std::string& path, const std::string& f2) {
  s.settle(200);
  double t0 = now_ms();
  s.send("\x1b[1;5F");
  t.end.push_back(s.sent_and_shown(t0, kLast, kLimit));
  s.settle(200);
  t0 = now_ms();
  s.send(std::string(1, kTyped));
  t.key.push_back(s.sent_and_shown(t0, std::string(1, kTyped), kLimit));
  s.settle(200);
  t.save.push_back(save_until_written(s, path, file_size(path), f2));
  s.settle(200);
}

// qx starts in the text's directory, whose only file has the panel's cursor; F4 edits it.
void qx_round(const std::string& qx, const std::vector<std::string>& env, const std::string& path,
              Times& t) {
  const std::string dir = path.substr(0, path.rfind('/'));
  PtySession s;
  if (!s.start({qx}, env, dir) || !s.settle(500)) return;
  const double t0 = now_ms();
  s.send("\x1bOS");
  t.load.push_back(s.sent_and_shown(t0, kFirst, kLimit));
  edit_round(s, t, path, "\x1bOQ");
  s.send("\x1b[21~");
  s.settle(200);
}

void mcedit_round(const std::string& mcedit, const std::vector<std::string>& env,
                  const std::string& path, Times& t) {
  const std::string dir = path.substr(0, path.rfind('/'));
  PtySession s;
  const double t0 = now_ms();
  if (!s.start({mcedit, "-u", "-d", path}, env, dir)) return;
  t.load.push_back(s.sent_and_shown(t0, kFirst, kLimit));
  // F2 shows a confirmation whose button Enter takes.
  edit_round(s, t, path, "\x1bOQ\r");
}

std::string make_text(const std::string& dir, long long bytes) {
  return make_text_file(dir, bytes, kFirst, std::string("the last line ") + kLast);
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The saved file is the text with one typed character a round, each on a line of its own
// (mcedit leaves the last one without a line end).
bool saved_right(const std::string& original, const std::string& path, int rounds) {
  const std::string now = read_all(path);
  if (now.compare(0, original.size(), original) != 0) return false;
  std::string typed = now.substr(original.size());
  std::erase(typed, '\n');
  return typed == std::string(static_cast<size_t>(rounds), kTyped);
}

std::string figure(const std::vector<double>& v) {
  if (v.empty()) return "        -        ";
  for (double x : v)
    if (x < 0) return "    no result    ";
  const Spread s = spread_of(v);
  char text[48];
  std::snprintf(text, sizeof text, "%7.1f (%.1f-%.1f)", s.median, s.low, s.high);
  return text;
}

double median(const std::vector<double>& v) { return v.empty() ? -1 : spread_of(v).median; }

}  // namespace

int main(int argc, char** argv) {
  const std::string qx = QX_PROGRAM;
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string root = make_bench_dir("qx-editor");
  if (root.empty()) return 1;
  const std::string home = root + "/home";
  mkdir(home.c_str(), 0755);
  const std::string mcedit = find_peer("mcedit");
  if (mcedit.empty()) std::printf("mcedit: not installed, skipped\n");
  // mcedit asks before it opens a file over 64 MB: the bench's user has said yes for good.
  mkdir((home + "/.config").c_str(), 0755);
  mkdir((home + "/.config/mc").c_str(), 0755);
  std::ofstream(home + "/.config/mc/ini") << "[Midnight-Commander]\neditor_filesize_threshold=1G\n";
  const std::vector<std::string> env = bench_env(home, root);
  std::printf("ms, 80x25, median (spread) of %d rounds; %s\n", rounds, machine_load().c_str());
  std::printf("%-7s %-7s %-17s %-17s %-17s %-17s\n", "text", "program", "load", "Ctrl-End", "key", "save");
  bool all_right = true;
  const struct {
    std::string name;
    long long bytes;
  } texts[] = {{"100 MB", 100000000}, {"3.5 MB", 3500000}};
  for (const auto& [name, bytes] : texts) {
    const std::string original_path = make_text(root + "/text", bytes);
    const std::string original = read_all(original_path);
    std::map<std::string, std::string> copies;
    for (const char* who : {"qx", "mcedit"}) {
      const std::string dir = root + "/" + who;
      mkdir(dir.c_str(), 0755);
      copies[who] = dir + "/file.txt";
      std::ofstream(copies[who], std::ios::binary) << original;
    }
    std::map<std::string, Times> times;
    std::vector<double> cp, cp_sync;
    for (int r = 0; r < rounds; ++r) {
      qx_round(qx, bench_env(home, root + "/qx"), copies["qx"], times["qx"]);
      if (!mcedit.empty()) mcedit_round(mcedit, env, copies["mcedit"], times["mcedit"]);
      cp.push_back(time_program({"cp", original_path, root + "/cp.txt"}));
      cp_sync.push_back(time_program({"sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", original_path, root + "/cp.txt"}));
    }
    for (auto& [who, t] : times) {
      const bool right = saved_right(original, copies[who], static_cast<int>(t.save.size()));
      all_right = all_right && right;
      std::printf("%-7s %-7s %s %s %s %s%s\n", name.c_str(), who.c_str(), figure(t.load).c_str(),
                  figure(t.end).c_str(), figure(t.key).c_str(), figure(t.save).c_str(),
                  right ? "" : "   THE SAVED FILE IS WRONG");
    }
    std::printf("%-7s %-7s %17s %17s %17s %s\n", name.c_str(), "cp", "", "", "", figure(cp).c_str());
    std::printf("%-7s %-7s %17s %17s %17s %s\n", name.c_str(), "cp+sync", "", "", "", figure(cp_sync).c_str());
    const Times& q = times["qx"];
    std::printf("%-7s save: qx / cp %.2f, qx / cp+sync %.2f", name.c_str(), median(q.save) / median(cp),
                median(q.save) / median(cp_sync));
    if (times.count("mcedit")) {
      const Times& m = times["mcedit"];
      std::printf("; qx / mcedit: load %.2f, Ctrl-End %.2f, key %.2f, save %.2f", median(q.load) / median(m.load),
                  median(q.end) / median(m.end), median(q.key) / median(m.key), median(q.save) / median(m.save));
    }
    std::printf("\n");
  }
  remove_bench_dir(root);
  return all_right ? 0 : 1;
}
