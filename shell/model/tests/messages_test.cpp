/*
 * Tests the message catalogue in English and Russian: lookup by number, the raw tables, and the
 * layout rules the texts keep. The Catalogue fixture binds its own options word, so a test
 * switches language by changing that word and fetching again. Layout tests walk the numbers from 1
 * to kLastMessage and compare the two languages. Expected Russian is written in UTF-8 and
 * converted to code page 866, where each character is one byte, so sizes and offsets count
 * characters.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cp866.h"
#include "message_tables.h"
#include "messages.h"

namespace {

constexpr uint32_t kDefaultOptions = 0x842057B;
constexpr uint32_t kRussian = 0x800000;
// The last number: the shell's own texts (from 302 on) follow the designed ones.
constexpr int kLastMessage = 313;

// Binds the catalogue to an options word, as the settings do, and switches its language.
class Catalogue : public ::testing::Test {
 protected:
  // The catalogue gets the address, not the value, so later changes to options_ take effect
  // without another bind. TearDown has to unbind, because options_ goes away with the fixture and
  // the pointer would dangle.
  void SetUp() override { messages_bind(&options_); }
  void TearDown() override { messages_bind(nullptr); }
  void russian(bool on) { options_ = on ? kDefaultOptions | kRussian : kDefaultOptions; }
  static std::string text(int n) { return message_text(n); }
  struct Both {
    std::string en, ru;
  };
  // Message n in both languages; leaves the language English.
  Both both(int n) {
    russian(true);
    Both b{{}, text(n)};
    russian(false);
    b.en = text(n);
    return b;
  }

  uint32_t options_ = kDefaultOptions;
};

std::vector<int> numbers(bool russian) {
  std::vector<int> out;
  for (const MessageEntry& e : message_table(russian)) out.push_back(e.number);
  return out;
}

// Builds the numbers 1 to kLastMessage with `again` inserted right behind `after`, then the end
// mark -1. For 217 and {216, 217} that gives 216, 217, 216, 217, 218 in the middle, with the
// repeats at indexes 217 and 218.
std::vector<int> ascending_with(int after, std::vector<int> again) {
  std::vector<int> out;
  for (int n = 1; n <= kLastMessage; ++n) {
    out.push_back(n);
    if (n == after) out.insert(out.end(), again.begin(), again.end());
  }
  out.push_back(-1);
  return out;
}

size_t leading_spaces(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == ' ') ++n;
  return n;
}

size_t trailing_spaces(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
  return n;
}

size_t count(std::string_view s, char c) {
  size_t n = 0;
  for (char x : s) n += x == c;
  return n;
}

TEST_F(Catalogue, UnknownNumbersGiveTheFallback) {
  for (bool ru : {false, true}) {
    russian(ru);
    // -1 is the number of the table's end mark and must not be found as a message; 65536 + 1 would
    // turn into message 1 if the number were cut to 16 bits.
    for (int n : {0, kLastMessage + 1, -1, -2, 1000, 32767, 65536 + 1, INT_MIN, INT_MAX})
      EXPECT_EQ(text(n), "?????") << n << (ru ? " ru" : " en");
  }
}

// The options word still says Russian when the catalogue is unbound, so the English text shows
// that the null binding decides, not the old word.
TEST_F(Catalogue, UnboundIsEnglish) {
  russian(true);
  messages_bind(nullptr);
  EXPECT_EQ(text(1), " The QUILLFEN Commander ");
}

TEST_F(Catalogue, TablesHoldEveryNumberOnceBesideTheirDuplicates) {
  EXPECT_EQ(numbers(false), ascending_with(217, {216, 217}));
  EXPECT_EQ(numbers(true), ascending_with(284, {282, 283, 284}));
}

TEST_F(Catalogue, FirstOfTwoEntriesWins) {
  EXPECT_EQ(text(216), "\x09 select Greater files    ");
  EXPECT_EQ(text(217), "\x09 select Equal files      ");
  russian(true);
  EXPECT_EQ(text(282), utf8_to_cp866(" Пеpеименование файла "));
  EXPECT_EQ(text(283), utf8_to_cp866(" файл с новым именем "));
  EXPECT_EQ(text(284), utf8_to_cp866(" уже существует "));

  // The shadowed entries are there, with other texts.
  const auto en = message_table(false);
  // Entries 0 to 216 are the numbers 1 to 217, so index 217 holds the second 216. In the Russian
  // table the repeats follow 284, at indexes 284 to 286, which puts the second 283 at 285.
  EXPECT_EQ(en[217].number, 216);
  EXPECT_STREQ(en[217].text, "");
  EXPECT_STREQ(en[218].text, "");
  const auto ru = message_table(true);
  EXPECT_EQ(ru[285].number, 283);
  EXPECT_EQ(ru[285].text, utf8_to_cp866(" новое имя "));
}

TEST_F(Catalogue, Message301IsEnglishInBoth) {
  const std::string en = text(301);
  EXPECT_EQ(en, "Not enough memory to read@more than 1000 files");
  russian(true);
  EXPECT_EQ(text(301), en);
}

TEST_F(Catalogue, LanguageSwitchesAtTheNextFetch) {
  // Kept as a pointer and compared by address at the end: going to Russian and back must give the
  // very same text, not an equal copy.
  const char* english = message_text(MSG_DO_YOU_WANT_TO_QUIT);
  EXPECT_STREQ(english, "Do You want to quit the QUILLFEN Commander?");
  russian(true);
  EXPECT_EQ(text(2), utf8_to_cp866("Вы хотите закончить pаботу ?"));
  EXPECT_STREQ(english, "Do You want to quit the QUILLFEN Commander?");  // fetched texts stay
  russian(false);
  EXPECT_EQ(message_text(MSG_DO_YOU_WANT_TO_QUIT), english);
}

TEST_F(Catalogue, RussianTextsAsQuoted) {
  struct Quoted {
    int n;
    const char* utf8;
  };
  const Quoted plain[] = {
      {1, " QUILLFEN Commander "},
      {2, "Вы хотите закончить pаботу ?"},
      {3, " Да @ Нет"},
      {4, "Нажмите клавишу для возвpата в QUILLFEN CommanderS_"},
      {7, "Функция не включена.@Свяжитесь с Квиллфеном."},
      {49, "Сообщения по-pусски"},
      {54, " Звездное небо "},
      {70, "< Выполнить >  < Отменить >  < Помощь >"},
      {113, " Меню пользователя "},
      {114, " Сохpаняется файл QX.INI "},
      {115, " Состояние "},
      {116, "Хотите сохpанить текущее состояние ?"},
      {140, "   =Сохp.    =Очистка   =Файлы    =Поиск      =Изменить                   =Выход"},
      {141, " pедактиpование `DIRINFO' "},
      {142, "  Файл:"},
      {143, "<пуст>"},
      {144, " Неизвестный код "},
      {145, "  Да  "},
      {146, "  Файл не существует. Создать ?  "},
      {147, " Не удалось создать файл @"},
      {148, " Файл уже существует. Пеpекpыть ? "},
      {149, "Подтвеpдите сохpанение в@"},
      {150, "  Файл изменялся. Сохpанить ?  "},
      {151, " Сохpанить @ Не сохpанять @ Пpодолжить "},
      {152, " Ошибка чтения/записи "},
      {153, " Файл защищен по записи "},
      {154, " Не хватает памяти "},
      {282, " Пеpеименование файла "},
      {283, " файл с новым именем "},
      {284, " уже существует "},
      {295, "Вызванная программа осталась резидентной !"},
  };
  const Quoted menu[] = {
      {170, " Левое "},  {171, " Файлы "},  {172, " Команды  "},       {173, " Опции   "},
      {174, " Пpавое "}, {175, " Панели  "}, {176, " Помощь "}, {246, " 1-ая   Панель "},
  };
  russian(true);
  for (const Quoted& q : plain) EXPECT_EQ(text(q.n), utf8_to_cp866(q.utf8)) << q.n;
  for (const Quoted& q : menu) EXPECT_EQ(text(q.n), "\xFF" + utf8_to_cp866(q.utf8)) << q.n;

  // The bytes themselves, Latin letters in Cyrillic words included.
  EXPECT_EQ(text(3), " \x84\xA0 @ \x8D\xA5\xE2");
  EXPECT_EQ(text(145), "  \x84\xA0  ");
  // Offset 20 skips the first three words with their spaces, 2 + 1 + 6 + 1 + 9 + 1 characters. The
  // next byte is a Latin p, not the Cyrillic letter that looks like it.
  EXPECT_EQ(text(2).substr(20), "p\xA0\xA1\xAE\xE2\xE3 ?");
}

TEST_F(Catalogue, SourceTextsAllExistInCodePage866) {
  for (const auto& table : {english_sources(), russian_sources()})
    for (const MessageSource& s : table) EXPECT_TRUE(utf8_fits_cp866(s.text)) << s.number;
}

// The first byte of an English menu item is the index of its hot letter in the whole string, that
// byte itself being index 0. In message 216 it is 9, and index 9 is the G of Greater. Hence the
// range from 1 to size - 1, and no space at that place.
TEST_F(Catalogue, MenuItemsLeadWithTheirHotLetterByte) {
  for (int n = 1; n <= kLastMessage; ++n) {
    const auto [en, ru] = both(n);
    if (!message_is_menu_item(n)) {
      // Only the two texts with display characters begin below the space.
      if (n != 6 && n != 293) {
        // The cast matters: code page 866 puts Cyrillic letters at 0x80 and above, which are
        // negative where char is signed and would fail the comparison with 32.
        EXPECT_TRUE(en.empty() || static_cast<uint8_t>(en[0]) >= 32) << n;
        EXPECT_TRUE(ru.empty() || static_cast<uint8_t>(ru[0]) >= 32) << n;
      }
      continue;
    }
    ASSERT_GE(en.size(), 2u) << n;
    const size_t hot = static_cast<uint8_t>(en[0]);
    ASSERT_GE(hot, 1u) << n;
    ASSERT_LT(hot, en.size()) << n;
    EXPECT_NE(en[hot], ' ') << n;
    EXPECT_EQ(static_cast<uint8_t>(ru[0]), MENU_NO_HOT_LETTER) << n;
  }
}

// A letter chooses the first item with it, so within one menu they must differ.
TEST_F(Catalogue, HotLettersDifferWithinEachMenu) {
  const std::vector<std::vector<int>> menus = {
      {170, 171, 172, 173, 174, 175, 176},
      {180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191},
      {194, 195, 196, 197, 198},
      {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212},
      {220, 221, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231},
      {215, 216, 217},
      {235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245},
      {246, 247, 248, 249},
  };
  for (const auto& menu : menus) {
    std::set<char> letters;
    for (int n : menu) {
      const std::string t = text(n);
      // The inner index reads the position byte, the outer one the letter. Both pass through
      // unsigned types, since toupper is undefined for negative values other than EOF.
      const auto hot = static_cast<unsigned char>(t[static_cast<uint8_t>(t[0])]);
      const char letter = static_cast<char>(std::toupper(hot));
      EXPECT_TRUE(letters.insert(letter).second) << n << " repeats " << letter;
    }
  }
  EXPECT_EQ(text(211)[3], 'N');
}

TEST_F(Catalogue, DisplayCharacters) {
  for (bool ru : {false, true}) {
    russian(ru);
    EXPECT_EQ(text(6)[0], '\x04');
    const std::string lock = text(293);
    ASSERT_GT(lock.size(), 6u);
    EXPECT_EQ(lock.substr(0, 4), "\x11\x11\x11 ");
    EXPECT_EQ(lock.substr(lock.size() - 4), " \x10\x10\x10");
  }
  russian(false);
  EXPECT_EQ(text(6), "\x04Progs");
  EXPECT_EQ(text(293), "\x11\x11\x11 Your PC is now locked \x10\x10\x10");
}

TEST_F(Catalogue, RussianMenusKeepTheirWidths) {
  // The pull-downs have fixed widths; the bar titles must end before the next one starts.
  const int bar_columns[] = {2, 10, 19, 30, 41, 50, 70, 81};
  for (int n = 170; n <= 249; ++n) {
    if (!message_is_menu_item(n)) continue;
    const auto [en, ru] = both(n);  // both with their hot-letter byte
    // A title may fill the columns up to the start of the next one, its hot-letter byte not
    // counted: 10 - 2 = 8 for message 170, and 81 - 70 = 11 for 176. Items of the pull-downs must
    // match the English length exactly.
    if (n <= 176)
      EXPECT_LE(static_cast<int>(ru.size()) - 1, bar_columns[n - 169] - bar_columns[n - 170]) << n;
    else
      EXPECT_EQ(ru.size(), en.size()) << n;
  }
}

TEST_F(Catalogue, RussianTitlesAndStatusWordsKeepTheirSpaces) {
  for (int n = 1; n <= kLastMessage; ++n) {
    if (message_is_menu_item(n)) continue;
    const auto [en, ru] = both(n);
    // Covers texts without '@' whose English form starts with exactly one space. The Russian text
    // then needs one trailing space if the English has exactly one, and otherwise none.
    if (en.find('@') != std::string::npos || leading_spaces(en) != 1) continue;
    EXPECT_EQ(leading_spaces(ru), 1u) << n;
    EXPECT_EQ(trailing_spaces(ru), trailing_spaces(en) == 1 ? 1u : 0u) << n;
  }
}

TEST_F(Catalogue, BothLanguagesSplitAlike) {
  // '@' breaks lines and buttons; '<' starts a button of a button bar.
  for (int n = 1; n <= kLastMessage; ++n) {
    const auto [en, ru] = both(n);
    EXPECT_EQ(count(ru, '@'), count(en, '@')) << n;
    EXPECT_EQ(count(ru, '<'), count(en, '<')) << n;
  }
}

TEST_F(Catalogue, TextsFitTheirPlaces) {
  // Texts written in front of a field at a fixed column, and the room they have.
  const struct {
    int n;
    size_t room;
  } fields[] = {
      {25, 12}, {26, 9},  {27, 8},  {28, 5},  // full-view header columns, 38 wide
      {126, 17}, {127, 9}, {134, 9}, {129, 6}, {167, 14}, {168, 14}, {169, 14},  // copy progress
      {158, 8}, {163, 15}, {164, 29},  // quick search, tree picker
  };
  // Characters drawn over, or an input placed on, a fixed offset of the text.
  const struct {
    int n;
    size_t at;
    const char* what;
  } marks[] = {
      {89, 33, "X:"}, {91, 39, "X:"},  // the drive letter, shown and typed over the X
      {223, 2, "EGA"},                  // the menu writes VGA there on a VGA adapter
      {140, 3, "="},  {140, 13, "="}, {140, 24, "="},  // the editor's key names go in front
      {140, 34, "="}, {140, 46, "="}, {140, 74, "="},
  };
  for (bool ru : {false, true}) {
    russian(ru);
    for (const auto& f : fields) EXPECT_LE(text(f.n).size(), f.room) << f.n << (ru ? " ru" : " en");
    // substr throws when the offset lies past the end, so a translation that became too short
    // fails here as well and is not read out of bounds.
    for (const auto& m : marks)
      EXPECT_EQ(text(m.n).substr(m.at, std::string_view(m.what).size()), m.what)
          << m.n << (ru ? " ru" : " en");
    EXPECT_EQ(text(30).size(), text(29).size()) << (ru ? "ru" : "en");
  }
}

TEST_F(Catalogue, CopyrightLinesNameTheProductAndItsMakers) {
  for (bool ru : {false, true}) {
    russian(ru);
    EXPECT_NE(text(5).find("QUILLFEN Commander"), std::string::npos);
    EXPECT_NE(text(5).find("v/m 3.0"), std::string::npos);
    for (int n : {5, 30}) {
      EXPECT_NE(text(n).find("(C)"), std::string::npos) << n;
      EXPECT_NE(text(n).find("qx"), std::string::npos) << n;
    }
  }
}

}  // namespace
