/*
 * Compiles help text in memory and reads the result back through the viewer's own file reader and
 * layout, so that writer and reader are checked against each other. OpenFile carries the round
 * trip: the compiled bytes go to a temporary file, and its page method fetches a topic by its
 * source number and lays it out for the tests to compare. Faulty sources must be refused with -1
 * instead. The last two tests take the same path with the English and Russian help, which they
 * read from the source tree at run time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "help_fixture.h"

namespace {

// Topic 2 has no title, so it must take the default one. Topic 3 has no next page and ends in
// U+00A0 and a full stop, to carry a character whose byte is 0xFF through the file.
const char* kSource =
    "@title Default title\n"
    "@topic 1 top The first\n"
    "Links: {Second|second} and {Third|3}.\n"
    "Braces {{ and }}, blanks       here.\n"
    "@next second\n"
    "@topic 2 second\n"
    "Back to {the first|top}.\n"
    "@next 3\n"
    "@topic 3 third Третий\n"
    "Русский текст со знаком \xC2\xA0.\n";

// Owns the open handle for the length of a test. The checks are EXPECT, not ASSERT, because a
// constructor or a function that returns a value cannot use the ASSERT macros.
struct OpenFile {
  HelpFile f;
  explicit OpenFile(const std::vector<uint8_t>& bytes) {
    std::string path = help_temp_path("roundtrip.hlp");
    write_bytes(path, bytes);
    EXPECT_EQ(help_file_open(path.c_str(), f), 0);
    std::remove(path.c_str());  // the open handle keeps it readable
  }
  ~OpenFile() { help_file_close(f); }
  HelpPage page(int n, HelpTopic* topic = nullptr) {
    HelpTopic t;
    EXPECT_EQ(help_read_topic(f, help_stored_number(n), t), 0) << n;
    HelpPage p;
    help_layout(t, p);
    if (topic) *topic = t;
    return p;
  }
};

}  // namespace

// Source -> QX.HLP -> the viewer's reader gives back every topic, link and next page.
TEST(HelpCompile, RoundTrip) {
  OpenFile h(compile_or_fail({{"test", kSource}}));
  ASSERT_EQ(h.f.index.size(), 3u);
  EXPECT_EQ(h.f.default_topic, 28001);

  HelpTopic t;
  HelpPage p = h.page(1, &t);
  EXPECT_EQ(t.title, "The first");
  EXPECT_EQ(t.next, 28002);
  EXPECT_EQ(t.link_count, 2);
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0], " Links: Second and Third.");
  EXPECT_EQ(p.lines[1], " Braces { and }, blanks       here.");
  ASSERT_EQ(p.links.size(), 2u);
  EXPECT_EQ(p.links[0].text, "Second");
  EXPECT_EQ(p.links[0].target, 28002);
  EXPECT_EQ(p.links[0].row, 0);
  // Layout puts one blank before the text: "Links:" takes columns 1 to 6, a blank column 7, so
  // "Second" starts at 8.
  EXPECT_EQ(p.links[0].col, 8);
  EXPECT_EQ(p.links[0].colour, HELP_LINK_COLOUR);
  EXPECT_EQ(p.links[1].text, "Third");
  EXPECT_EQ(p.links[1].target, 28003);
  // Two text lines and two frame rows. The width below follows the longer line, its leading blank
  // included, plus 3.
  EXPECT_EQ(t.height, 4);
  EXPECT_EQ(t.width, static_cast<int>(p.lines[1].size()) + 3);

  p = h.page(2, &t);
  EXPECT_EQ(t.title, "Default title") << "no title of its own";
  EXPECT_EQ(t.next, 28003);
  ASSERT_EQ(p.links.size(), 1u);
  EXPECT_EQ(p.links[0].target, 28001);

  p = h.page(3, &t);
  EXPECT_EQ(t.title, "\x92\xE0\xA5\xE2\xA8\xA9");  // code page 866
  EXPECT_EQ(t.next, 0);
  EXPECT_EQ(p.lines[0].substr(0, 8), " \x90\xE3\xE1\xE1\xAA\xA8\xA9");
  // The no-break space stands just before the full stop and is 0xFF in code page 866. Without the
  // cast a signed char would compare as -1.
  EXPECT_EQ(static_cast<uint8_t>(p.lines[0][p.lines[0].size() - 2]), 0xFF) << "escaped byte";
}

TEST(HelpCompile, SecondLanguageAndErrors) {
  // Both sources name their topics top and two. With base 1000 the Russian "two" is 1002, stored
  // as 29002; a name table shared by the sources could lead its link to 28002.
  OpenFile h(compile_or_fail({{"en", "@topic 1 top One\n{Two|two}\n@topic 2 two\nx\n"},
                              {"ru", "@base 1000\n@topic 1 top Один\n{Два|two}\n@topic 2 two\nx\n"}}));
  HelpPage p = h.page(1001);
  ASSERT_EQ(p.links.size(), 1u);
  EXPECT_EQ(p.links[0].target, 29002) << "names resolve within their own source";

  // Each source holds one fault, and the message must give its line counted from 1. The 75 letters
  // fail on width: with the leading blank and 3 more columns the box would be 79 wide, past
  // HELP_MAX_WIDTH.
  struct Case {
    std::string source;
    const char* message;
  } cases[] = {
      {"text first\n", "test:1: text before the first @topic"},
      {"@topic 1 a\n{x|nowhere}\n", "test:2: link to an unknown topic nowhere"},
      {"@topic 1 a\n@next b\n", "test:2: @next names an unknown topic b"},
      {"@topic 1 a\n@topic 1 b\n", "test:2: topic number used twice"},
      {"@topic 1 a\n{broken\n", "test:2: a link is {text|target}"},
      {"@topic 1 a\n" + std::string(75, 'x') + "\n", "test:2: line too long for the screen"},
      {"@topic 1 a\n\xE2\x82\xAC\n", "test:2: a character code page 866 lacks"},
      {"@frame\n", "test:1: unknown directive @frame"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_EQ(compile_help({{"test", c.source}}, out, error), -1) << c.source;
    EXPECT_EQ(error, c.message);
  }
  // One line more than HELP_MAX_LINES; only the refusal is checked here, not the message.
  std::string lines = "@topic 1 a\n";
  for (int i = 0; i < HELP_MAX_LINES + 1; ++i) lines += "line\n";
  std::vector<uint8_t> out;
  std::string error;
  EXPECT_EQ(compile_help({{"test", lines}}, out, error), -1);
}

// The help that ships: every link and next page leads somewhere, both languages have the same
// topics, and the words screens look up are found from the contents.
TEST(HelpCompile, ShippedHelp) {
  // read_source gives an empty string for a file it cannot open, so the two checks below report a
  // missing source by itself.
  std::string en = read_source("shell/help/qx_en.txt"), ru = read_source("shell/help/qx_ru.txt");
  ASSERT_FALSE(en.empty());
  ASSERT_FALSE(ru.empty());
  OpenFile h(compile_or_fail({{"qx_en.txt", en}, {"qx_ru.txt", ru}}));
  std::vector<uint16_t> numbers;
  for (const HelpIndexEntry& e : h.f.index) numbers.push_back(e.stored);
  for (uint16_t n : numbers) {
    // Stored numbers from 29001 on belong to the second language. Each one below needs a partner
    // 1000 higher, as 28001 needs 29001.
    if (n < 29001) {
      EXPECT_NE(std::find(numbers.begin(), numbers.end(), n + 1000), numbers.end())
          << "no Russian topic for " << n - 28000;
    }
    HelpTopic t;
    ASSERT_EQ(help_read_topic(h.f, n, t), 0);
    EXPECT_LE(t.height, 23) << n;
    EXPECT_LE(t.width, 80) << n;
    if (t.next) {
      EXPECT_NE(help_find(h.f, t.next), nullptr) << n;
    }
    HelpPage p;
    help_layout(t, p);
    for (const HelpLink& l : p.links) EXPECT_NE(help_find(h.f, l.target), nullptr) << n;
  }
  // The words screens and dialog controls push, as the sources spell them, and the files whose
  // names the file editor pushes.
  std::set<std::string> words = {"QX.MNU", "QX.EXT"};
  // Group 1 is the quoted word in any of three spellings: a HelpKeyword object, an assignment to
  // .help or .help2, or a push_help_topic call. The raw string needs its own delimiter because the
  // pattern itself contains )".
  const std::regex pushed(R"re((?:HelpKeyword \w+\(|\.help2? = |push_help_topic\(\d, )"([^"]+)")re");
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(QX_SOURCE_DIR) + "/shell")) {
    const std::string path = e.path().string();
    // Tests push words of their own small help files, which the shipped contents need not have.
    if (e.path().extension() != ".cpp" || path.find("/tests/") != std::string::npos) continue;
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    for (std::sregex_iterator m(text.begin(), text.end(), pushed), end; m != end; ++m)
      words.insert((*m)[1]);
  }
  // Two words are there from the start, so at least four must come from the scan. Otherwise a
  // pattern that no longer matches would let the loop below pass almost unchecked.
  EXPECT_GE(words.size(), 6u) << "the sources were found";
  for (int base : {0, 1000})
    for (const std::string& word : words)
      EXPECT_NE(help_keyword_target(h.f, help_stored_number(1 + base), word), 0)
          << word << " from contents " << 1 + base;
}

// The two-column lists of the contents and the index line up as they are read: whatever follows
// a link of the first column starts in one column.
TEST(HelpCompile, ShippedListsLineUp) {
  OpenFile h(compile_or_fail({{"qx_en.txt", read_source("shell/help/qx_en.txt")},
                              {"qx_ru.txt", read_source("shell/help/qx_ru.txt")}}));
  for (int topic : {1, 2, 1001, 1002}) {
    HelpPage p = h.page(topic);
    int first_column = 80;
    for (const HelpLink& l : p.links) first_column = std::min(first_column, l.col);
    std::set<size_t> second;
    for (const HelpLink& l : p.links) {
      if (l.col != first_column) continue;
      const std::string& line = p.lines[static_cast<size_t>(l.row)];
      // Finds the first character after the link that is not a blank, be it text or another link.
      // A link that ends its line gives npos and does not count.
      size_t next = line.find_first_not_of(' ', static_cast<size_t>(l.col + l.length));
      if (next != std::string::npos) second.insert(next);
    }
    // An empty set fails too, so a page that has lost its list does not pass as lined up.
    EXPECT_EQ(second.size(), 1u) << "topic " << topic;
  }
}
