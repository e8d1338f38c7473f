// UTF-8 texts: shown and edited by characters, saved byte for byte where untouched; code page
// 866 texts as before, refusing what the code page cannot hold.
#include <string>
#include <vector>

#include "cp866.h"
#include "editor_fixture.h"
#include "editor_internal.h"
#include "text_codes.h"

namespace {

// One input step: a key word, or a character typed as the terminal sends it.
struct Step {
  uint16_t key = 0;
  char32_t ch = 0;
};
constexpr Step K(uint16_t key) { return {key, 0}; }
constexpr Step U(char32_t ch) { return {0, ch}; }

class Utf8Test : public EditorTest {
 protected:
  // Edits `in` with the steps, saves, and returns the bytes saved.
  std::string run(const std::string& in, const std::vector<Step>& steps) {
    write("u.txt", in);
    ctx = EditContext{};
    for (const Step& s : steps) {
      if (s.ch) {
        const char32_t c = s.ch;
        then([c] { hl_type_char(c); });
      } else {
        then_keys({s.key});
      }
    }
    then_keys({K_F10});
    EXPECT_EQ(call(EC_LOAD, "u.txt"), ED_KEY);
    EXPECT_EQ(save(), ED_KEY);
    end_edit();
    return read("u.txt");
  }
  size_t tones() const { return hl_tones().size(); }
};

}  // namespace

TEST_F(Utf8Test, UntouchedTextsComeBackByteForByte) {
  const std::string cases[] = {
      "caf\xC3\xA9 \xE2\x80\x94 10 \xE2\x82\xAC\n",                 // café — 10 €
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n",     // Привет, CR LF
      "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1\n",  // Καλημέρα
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x99\x82\n",  // 日本語 🙂
      "\xAF\xE0\xA8\xA2\xA5\xE2\r\n",                              // привет in code page 866
      "plain ASCII\n",
  };
  for (const std::string& in : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(run(in, {}), in);
  }
}

TEST_F(Utf8Test, AUtf8LineShowsItsCharactersAndCountsThem) {
  // 2000 two-byte characters: 4000 bytes, but a line of 2000 characters, so no binary file.
  std::string long_line;
  for (int i = 0; i < 2000; ++i) long_line += "\xC3\xA9";
  write("u.txt", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xD0\xB6!\n" + long_line + "\n");
  int cursor = -1;
  then_keys({K_END});
  then([&] { cursor = pc_bios().cursor_col[0]; });
  then_keys({K_F10});
  ASSERT_EQ(call(EC_LOAD, "u.txt"), ED_KEY);
  EXPECT_EQ((ctx.command & EC_READ_ONLY), 0);
  const std::string shown = "café 日本 ж!";
  EXPECT_EQ(hl_row(win.top + 1).substr(0, shown.size() + 3), "│" + shown);
  EXPECT_EQ(ctx.saved_state.cursor_column, 11) << "End: after the 10 characters";
  // The two wide characters take a cell more each: the cursor stands in cell 13.
  EXPECT_EQ(cursor, win.left + 12);
}

TEST_F(Utf8Test, TypedCharactersIntoUtf8AndCp866Texts) {
  struct Case {
    const char* what;
    std::string in;
    std::vector<Step> steps;
    std::string out;
    bool beeps;
  };
  const Case cases[] = {
      {"a UTF-8 text takes every character", "\xD0\xB4\xD0\xB0\n", {U(U'é'), U(U'ж'), U(U'日')},
       "\xC3\xA9\xD0\xB6\xE6\x97\xA5\xD0\xB4\xD0\xB0\n", false},
      {"a code page 866 text takes its own letters and refuses the rest", "\xA4\xA0\r\n",
       {U(U'é'), U(U'ж'), U(U'日')}, "\xA6\xA4\xA0\r\n", true},
      {"an ASCII text becomes UTF-8 for a character the code page lacks", "ab\n",
       {K(K_END), U(U'€')}, "ab\xE2\x82\xAC\n", false},
      {"an ASCII text keeps code page 866 for its letters", "ab\n", {U(U'ж')}, "\xA6" "ab\n", false},
      {"moves, Del and Backspace go by characters", "\xD0\xB6\xD1\x91\xD0\xBB\xD1\x82\n",
       {K(K_RIGHT), K(K_DEL), K(K_END), K(K_BSP)}, "\xD0\xB6\xD0\xBB\n", false},
      {"Enter splits between characters", "\xE6\x97\xA5\xE6\x9C\xAC\n", {K(K_RIGHT), K(K_ENTER)},
       "\xE6\x97\xA5\n\xE6\x9C\xAC\n", false},
      {"an untouched line keeps its bytes beside an edited one", "\xC3\xA9t\xC3\xA9  \nb\xC3\xA9\n",
       {K(K_DOWN), U(U'ü')}, "\xC3\xA9t\xC3\xA9  \n\xC3\xBC" "b\xC3\xA9\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = tones();
    EXPECT_EQ(run(c.in, c.steps), c.out);
    EXPECT_EQ(tones() > before, c.beeps);
  }
}

TEST(TextCodes, MatchingWithoutCaseByCharacters) {
  TextCodes t;
  auto codes = [&](std::u32string_view s) {
    std::string out;
    for (char32_t c : s) out += static_cast<char>(t.code_of(c, true));
    return out;
  };
  struct Case {
    std::u32string line, find;
    int at;
  } const cases[] = {
      {U"Guten Morgen, ÉCOLE", U"école", 14},
      {U"Καλημέρα ΚΌΣΜΕ", U"κόσμε", 9},
      {U"Скажи ПРИВЕТ", U"привет", 6},
      {U"Straße", U"STRASSE", -1},
  };
  for (const Case& c : cases) {
    const std::string line = codes(c.line), find = codes(c.find);
    EXPECT_EQ(find_in_line(line, 0, find, false, false, &t), c.at);
    EXPECT_EQ(find_in_line(line, 0, find, false, true, &t), -1);
  }
  // A code page 866 letter keeps its byte; the others take free codes of the upper half.
  TextCodes u;
  EXPECT_EQ(u.code_of(U'ж', true), 0xA6);
  EXPECT_GE(u.code_of(U'é', true), 0x80);
  EXPECT_NE(u.code_of(U'é', false), 0xA6);
}

TEST(TextCodes, TellsAUtf8Text) {
  struct Case {
    std::vector<std::string> pieces;
    bool utf8;
  } const cases[] = {
      {{"caf\xC3\xA9\n"}, true},
      {{"caf\xC3", "\xA9\n"}, true},  // a character cut between two reads
      {{"plain\n"}, false},           // ASCII alone: bytes as before
      {{"\xAF\xE0\xA8\xA2\xA5\xE2"}, false},
      {{"caf\xC3"}, false},  // cut at the end of the file
      {{"\xC2\x85"}, false},  // a control character of the upper range
  };
  for (const Case& c : cases) {
    Utf8Sniffer s;
    for (const std::string& p : c.pieces) s.feed(p);
    TextCodes* t = s.finish();
    EXPECT_EQ(t != nullptr, c.utf8) << c.pieces[0];
    delete t;
  }
  // More distinct characters than the upper half holds: the text stays bytes.
  Utf8Sniffer s;
  std::string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 200; ++c) utf8_append(many, c);
  s.feed(many);
  EXPECT_EQ(s.finish(), nullptr);
}
