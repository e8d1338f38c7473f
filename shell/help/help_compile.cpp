/*
 * Turns marked-up help texts into one binary help image in memory: a header, an index sorted by
 * topic number, then one record per topic. All sources are read first, which gathers topics and
 * names in a shared Compiler; only then is the image written. Links and next topics are therefore
 * looked up when everything is known, and may point forward or into another source with the same
 * base. The first error ends the work and is reported with its source and line.
 */
#include "help_compile.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "cp866.h"

namespace {

// Added to topic numbers wherever they enter the image: index, links and next topic. Inside the
// compiler numbers stay without it. They are stored in 16 bits, so the largest usable number is
// 65535 - 28000 = 37535.
constexpr uint16_t kNumberBase = 28000;
// Frame style double, shadow right and below; black on cyan, frame and title white on cyan,
// the selected link yellow on blue.
constexpr uint8_t kDefaultAttrs[6] = {0, 0x42, 0x30, 0x3F, 0x3F, 0x1E};

struct Link {
  std::string target;
  int line;
};

struct Topic {
  int number = 0;  // with the source's base
  std::string name, title, next;
  int next_line = 0;
  std::vector<std::string> lines;  // code page 866, links still in braces
  std::string source;
  int base = 0;
  int line = 0;
};

// Lives for one compilation. Topic numbers must be unique over all sources, names only within one
// base, so two sources with different bases may use the same name.
struct Compiler {
  std::vector<Topic> topics;
  std::map<std::pair<int, std::string>, int> names;  // (base, name) -> number
  std::string title;
  std::string error;

  // Returns false so that callers can record the error and leave in one statement.
  bool fail(const std::string& source, int line, const std::string& what) {
    error = source + ":" + std::to_string(line) + ": " + what;
    return false;
  }

  // Adds one source to the topics. The base and the current topic start afresh in each source, so
  // text cannot run on from the topic that ended the previous one.
  bool read(const HelpSource& src) {
    int base = 0;
    std::istringstream in(src.text);
    std::string line;
    int n = 0;
    Topic* t = nullptr;
    while (std::getline(in, line)) {
      ++n;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!utf8_fits_cp866(line)) return fail(src.name, n, "a character code page 866 lacks");
      std::string text = utf8_to_cp866(line);
      // Tested before the shorter prefixes: "@@@base" loses two signs and becomes the text
      // "@base", not a directive. Other lines starting with "@@" are dropped as remarks.
      if (text.rfind("@@@", 0) == 0) {
        text.erase(0, 2);
      } else if (text.rfind("@@", 0) == 0) {
        continue;
      } else if (!text.empty() && text[0] == '@') {
        std::istringstream d(text.substr(1));
        std::string word;
        d >> word;
        std::string rest;
        std::getline(d >> std::ws, rest);
        if (word == "base") {
          // Applies to the topics that follow; each keeps the base in force when it was declared.
          base = std::atoi(rest.c_str());
        } else if (word == "title") {
          // The first title wins over all sources, so the order of the sources matters here.
          if (title.empty()) title = rest;
        } else if (word == "topic") {
          std::istringstream r(rest);
          Topic nt;
          r >> nt.number >> nt.name;
          std::getline(r >> std::ws, nt.title);
          // Checked before the base is added, since a missing or unreadable number reads as 0 and
          // a base would hide it. With base 100, "@topic 5 intro Getting started" becomes number
          // 105, name "intro"; the title may be absent.
          if (nt.number <= 0 || nt.name.empty()) return fail(src.name, n, "@topic needs a number and a name");
          nt.number += base;
          nt.source = src.name;
          nt.base = base;
          nt.line = n;
          if (nt.number + kNumberBase > 0xFFFF) return fail(src.name, n, "topic number too big");
          for (const Topic& o : topics)
            if (o.number == nt.number) return fail(src.name, n, "topic number used twice");
          if (!names.emplace(std::make_pair(base, nt.name), nt.number).second)
            return fail(src.name, n, "topic name used twice");
          topics.push_back(std::move(nt));
          // Taken again after each push_back, because growing the vector moves the topics and
          // would leave an older pointer dangling.
          t = &topics.back();
        } else if (word == "next") {
          if (!t) return fail(src.name, n, "@next outside a topic");
          // Kept as text and resolved in write(), as the topic it names may come later.
          t->next = rest;
          t->next_line = n;
        } else {
          return fail(src.name, n, "unknown directive @" + word);
        }
        continue;
      }
      if (!t) {
        if (text.find_first_not_of(' ') == std::string::npos) continue;
        return fail(src.name, n, "text before the first @topic");
      }
      t->lines.push_back(text);
    }
    return true;
  }

  // The number a target names in the topic's source, or 0.
  int resolve(const Topic& t, const std::string& target) const {
    // A target of digits only is a number relative to the topic's own base: "5" under base 100
    // means 105. A topic whose name is all digits therefore cannot be reached by that name.
    if (!target.empty() && std::all_of(target.begin(), target.end(), ::isdigit)) {
      int n = std::atoi(target.c_str()) + t.base;
      for (const Topic& o : topics)
        if (o.number == n) return n;
      return 0;
    }
    auto it = names.find({t.base, target});
    return it == names.end() ? 0 : it->second;
  }

  static void put_word(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  static void put_char(std::vector<uint8_t>& out, uint8_t c) {
    // Bytes below the blank are codes in the text: 0 ends a line, 1 starts a link, 2 takes the
    // next byte literally, 3 to 31 are runs of blanks; 255 ends the topic. A character with such a
    // value needs the 2 before it.
    if (c < ' ' || c == 0xFF) out.push_back(2);
    out.push_back(c);
  }
  // Text outside links: runs of three or more blanks take one byte.
  static void put_text(std::vector<uint8_t>& out, const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      size_t run = 0;
      while (i + run < s.size() && s[i + run] == ' ' && run < 31) ++run;
      // The length is itself the code, so it must stay between 3 and 31: shorter runs would read
      // as the codes 0 to 2, and 32 is the blank. 40 blanks become 31 and 9; 33 become 31 and two
      // plain blanks.
      if (run >= 3) {
        out.push_back(static_cast<uint8_t>(run));
        i += run;
      } else {
        put_char(out, static_cast<uint8_t>(s[i++]));
      }
    }
  }

  // Appends the topic's encoded text to out, counts its links and raises width to that of the
  // widest line. Lines are separated by 0 and the text closes with 255, so a topic without lines
  // is just the 255.
  bool body(const Topic& t, std::vector<uint8_t>& out, int& links, int& width) {
    for (size_t li = 0; li < t.lines.size(); ++li) {
      int at = t.line + 1 + static_cast<int>(li);
      const std::string& s = t.lines[li];
      std::string plain;
      // Counts the blank put before every line. Text between links gathers in plain and is written
      // in one go, so that runs of blanks are seen whole.
      int shown = 1;
      put_text(out, " ");
      for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{' && i + 1 < s.size() && s[i + 1] == '{') {
          plain += '{';
          ++i;
          continue;
        }
        if (s[i] == '}' && i + 1 < s.size() && s[i + 1] == '}') {
          plain += '}';
          ++i;
          continue;
        }
        if (s[i] != '{') {
          plain += s[i];
          continue;
        }
        size_t bar = s.find('|', i), end = s.find('}', i);
        if (bar == std::string::npos || end == std::string::npos || bar > end)
          return fail(t.source, at, "a link is {text|target}");
        // For "{Copying|copy}" at i = 0 the bar is at 8 and the end at 13, which gives the 7
        // characters "Copying" and the 4 of "copy".
        std::string text = s.substr(i + 1, bar - i - 1), target = s.substr(bar + 1, end - bar - 1);
        int number = resolve(t, target);
        if (!number) return fail(t.source, at, "link to an unknown topic " + target);
        // The length has to fit the single byte written below.
        if (text.empty() || text.size() > 255) return fail(t.source, at, "empty or long link text");
        put_text(out, plain);
        shown += static_cast<int>(plain.size());
        plain.clear();
        // A link is 1, the text length, the colour, the target number and the text. The length
        // counts characters, not the escape bytes, and blanks are not packed here.
        out.push_back(1);
        out.push_back(static_cast<uint8_t>(text.size()));
        out.push_back(HELP_LINK_COLOUR);
        put_word(out, number + kNumberBase);
        for (char c : text) put_char(out, static_cast<uint8_t>(c));
        shown += static_cast<int>(text.size());
        ++links;
        // The loop's own step then moves past the closing brace.
        i = end;
      }
      put_text(out, plain);
      shown += static_cast<int>(plain.size());
      width = std::max(width, shown + 3);
      if (width > HELP_MAX_WIDTH) return fail(t.source, at, "line too long for the screen");
      if (li + 1 < t.lines.size()) out.push_back(0);
    }
    out.push_back(255);
    return true;
  }

  bool write(std::vector<uint8_t>& out) {
    std::sort(topics.begin(), topics.end(),
              [](const Topic& a, const Topic& b) { return a.number < b.number; });
    // Blank lines at the end go first, so they count neither towards the limit nor in the height.
    for (Topic& t : topics) {
      while (!t.lines.empty() && t.lines.back().find_first_not_of(' ') == std::string::npos)
        t.lines.pop_back();
      if (static_cast<int>(t.lines.size()) > HELP_MAX_LINES)
        return fail(t.source, t.line, "more than " + std::to_string(HELP_MAX_LINES) +
                                          " lines: split the topic with @next");
    }
    // Fixed header of zeros: the mark at 0, the attributes at 36, the title at 42. The title is
    // cut to 79 of its 80 bytes, which leaves a closing zero.
    out.assign(122, 0);
    std::copy_n("Help", 4, out.begin());
    std::copy_n(kDefaultAttrs, 6, out.begin() + 36);
    std::string dt = title.substr(0, 79);
    std::copy(dt.begin(), dt.end(), out.begin() + 42);
    std::vector<uint8_t> count(12, 0);
    count[0] = static_cast<uint8_t>(topics.size() & 0xFF);
    count[1] = static_cast<uint8_t>(topics.size() >> 8);
    out.insert(out.end(), count.begin(), count.end());
    size_t index_at = out.size();
    // Room for the index, six bytes a topic, is made before the records, whose offsets are known
    // only as they are appended. With one topic the first record starts at 122 + 12 + 6 = 140.
    out.resize(out.size() + topics.size() * 6);
    for (size_t k = 0; k < topics.size(); ++k) {
      const Topic& t = topics[k];
      size_t at = out.size();
      // Points into out, so it must be filled before the record is appended: that insert may move
      // the buffer.
      uint8_t* e = &out[index_at + k * 6];
      for (int b = 0; b < 4; ++b) e[b] = static_cast<uint8_t>(at >> (8 * b));
      e[4] = static_cast<uint8_t>((t.number + kNumberBase) & 0xFF);
      e[5] = static_cast<uint8_t>((t.number + kNumberBase) >> 8);
      int next = 0;
      if (!t.next.empty() && !(next = resolve(t, t.next)))
        return fail(t.source, t.next_line, "@next names an unknown topic " + t.next);
      std::vector<uint8_t> rec;
      rec.push_back(255);  // the file's attributes
      if (t.title.empty()) {
        rec.push_back(255);
      } else {
        rec.insert(rec.end(), t.title.begin(), t.title.begin() + std::min<size_t>(t.title.size(), 79));
        rec.push_back(0);
      }
      int links = 0, width = 0;
      if (!body(t, rec, links, width)) return false;
      // The frame labels: "Esc" and "PgUp" above, "Ctrl-Esc" and "PgDn" below, the title between.
      width = std::max({width, static_cast<int>(t.title.size()) + 12, 20});
      int height = static_cast<int>(t.lines.size()) + 2;
      // The record's head precedes its text but is built after it, since size, links and width
      // come out of body(). Numbers are stored low byte first, and the size includes these 14
      // bytes.
      std::vector<uint8_t> head(14, 0);
      size_t size = rec.size() + 14;
      if (size > 0xFFFF) return fail(t.source, t.line, "topic too big");
      head[4] = static_cast<uint8_t>(size & 0xFF);
      head[5] = static_cast<uint8_t>(size >> 8);
      // 0 stays 0 and means no next topic; adding the base to it would name a topic.
      if (next) next += kNumberBase;
      head[6] = static_cast<uint8_t>(next & 0xFF);
      head[7] = static_cast<uint8_t>(next >> 8);
      head[8] = static_cast<uint8_t>(links & 0xFF);
      head[9] = static_cast<uint8_t>(links >> 8);
      head[10] = static_cast<uint8_t>(height);
      head[11] = static_cast<uint8_t>(width);
      out.insert(out.end(), head.begin(), head.end());
      out.insert(out.end(), rec.begin(), rec.end());
    }
    return true;
  }
};

}  // namespace

// Returns 0, or -1 with error set. After a failed read out is untouched, but a failure while
// writing can leave a partial image in it, so use out only on 0.
int compile_help(const std::vector<HelpSource>& sources, std::vector<uint8_t>& out,
                 std::string& error) {
  Compiler c;
  for (const HelpSource& s : sources)
    if (!c.read(s)) {
      error = c.error;
      return -1;
    }
  if (!c.write(out)) {
    error = c.error;
    return -1;
  }
  return 0;
}
