#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cp866.h"
#include "cp866_literal.h"
#include "script.h"

namespace {

std::u32string decode(std::string_view utf8) {
  std::u32string out;
  while (!utf8.empty()) {
    char32_t c;
    int n = utf8_decode(utf8, c);
    out += c;
    utf8.remove_prefix(n > 0 ? n : 1);
  }
  return out;
}

// The lines written before the first tone, as a terminal receives them.
std::vector<std::u32string> banner_lines() {
  std::string cp866;
  for (const Step& s : moth_script(false)) {
    if (s.act == Act::Tone) break;
    if (s.act == Act::Text) cp866 += s.text;
  }
  std::u32string all = decode(cp866_to_utf8(cp866));
  std::vector<std::u32string> lines;
  for (size_t start = 0, nl; (nl = all.find(U'\n', start)) != std::u32string::npos; start = nl + 1)
    lines.push_back(all.substr(start, nl - start));
  return lines;
}

TEST(MothBanner, EveryBoxLineHolds34ColumnsBetweenTheBars) {
  std::vector<std::u32string> lines = banner_lines();
  ASSERT_EQ(lines.size(), 11u);
  std::u32string rule(34, U'═');
  EXPECT_EQ(lines.front(), U"╔" + rule + U"╗");
  EXPECT_EQ(lines.back(), U"╚" + rule + U"╝");
  for (size_t i = 1; i + 1 < lines.size(); ++i) {
    // Every character here takes one column, and none is a control character.
    for (char32_t c : lines[i]) EXPECT_GE(c, U' ') << "line " << i;
    EXPECT_EQ(lines[i].find(U'║'), 0u) << "line " << i;
    EXPECT_EQ(lines[i].find(U'║', 1), 35u) << "line " << i;
    EXPECT_LE(lines[i].size(), 80u) << "line " << i;
  }
}

// What sounds, as (Hz, ms) with 0 for silence, from the first tone to the end.
std::vector<std::pair<unsigned, unsigned>> sound(const std::vector<Step>& steps) {
  std::vector<std::pair<unsigned, unsigned>> out;
  unsigned hz = 0;
  bool started = false;
  for (const Step& s : steps) {
    if (s.act == Act::Tone) {
      hz = s.value;
      started = true;
      if (out.empty() || out.back().first != hz) out.push_back({hz, 0});
    } else if (s.act == Act::Pause && started) {
      out.back().second += s.value;
    }
  }
  return out;
}

TEST(MothScript, SweepsUpFrom300AndDownFrom400ThenHolds301ThroughThePause) {
  for (bool repeat : {false, true}) {
    std::vector<std::pair<unsigned, unsigned>> expected;
    for (unsigned hz = 300; hz <= 399; ++hz) expected.push_back({hz, 20});
    for (unsigned hz = 400; hz >= 302; --hz) expected.push_back({hz, 20});
    expected.push_back({301, 520});
    // Then silence through every later pause of the script.
    expected.push_back({0, repeat ? 65020 : 54020});
    EXPECT_EQ(sound(moth_script(repeat)), expected) << "repeat " << repeat;
  }
}

int count_text(const std::vector<Step>& steps, std::string_view text) {
  int n = 0;
  for (const Step& s : steps) n += s.act == Act::Text && s.text == text;
  return n;
}

TEST(MothScript, AdvertisementRunsTwiceWithTheSentenceOnlyWhenAsked) {
  constexpr std::string_view kAd = "Пошла реклама !\n"_866;
  constexpr std::string_view kSentence = " приговариваю к ее повторному просмотру !!\n"_866;
  for (bool repeat : {false, true}) {
    std::vector<Step> steps = moth_script(repeat);
    EXPECT_EQ(count_text(steps, kAd), repeat ? 2 : 1);
    EXPECT_EQ(count_text(steps, kSentence), repeat ? 1 : 0);
    // The cursor is hidden first and shown last, after the sign-off on a clear screen.
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps.front().act, Act::Cursor);
    EXPECT_EQ(steps.front().value, 0u);
    EXPECT_EQ(steps.back().act, Act::Cursor);
    EXPECT_EQ(steps.back().value, 1u);
    EXPECT_EQ(steps[steps.size() - 4].act, Act::Clear);
  }
}

TEST(MothScript, BreakSoundsFiftyHertzForHalfASecondAndStopsIt) {
  std::vector<std::pair<unsigned, unsigned>> expected = {{50, 500}, {0, 0}};
  std::vector<Step> steps = moth_break_script();
  EXPECT_EQ(sound(steps), expected);
  EXPECT_EQ(steps.front().text, "\n*** Ты что ненормальный, так завершаешь ! ***\n\n\n"_866);
  EXPECT_EQ(steps.back().act, Act::Cursor);
  EXPECT_EQ(steps.back().value, 1u);
}

TEST(MothArgs, OnlyTheFirstArgumentUpperCasedIsTheKey) {
  struct Case {
    std::vector<const char*> args;
    bool repeat;
  };
  const Case cases[] = {
      {{"mothscan"}, false},
      {{"mothscan", "/NOMOTH"}, true},
      {{"mothscan", "/nomoth"}, true},
      {{"mothscan", "/NoMoTh", "x"}, true},
      {{"mothscan", "/nomot"}, false},
      {{"mothscan", "/nomoth2"}, false},
      {{"mothscan", "nomoth"}, false},
      {{"mothscan", "x", "/nomoth"}, false},
      {{"mothscan", ""}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(moth_repeat_wanted(static_cast<int>(c.args.size()), c.args.data()), c.repeat)
        << (c.args.size() > 1 ? c.args[1] : "(none)");
}

TEST(Cp866Literal, AgreesWithTheCodePageTable) {
  constexpr char kAll[] =
      "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё░═║╔╗╚╝ !~";
  EXPECT_EQ(std::string(cp866_literal::Text(kAll).bytes.data()), utf8_to_cp866(kAll));
}

}  // namespace
