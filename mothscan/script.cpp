#include "script.h"

#include <array>
#include <utility>

#include "cp866_literal.h"

namespace {

struct BannerLine {
  std::string_view box;    // between the bars
  std::string_view right;  // the advertisement beside the box
};

constexpr std::array<BannerLine, 9> kBanner = {{
    {"      А О \"Н А Ф Т А Л И Н\"       "_866, "          Если вы хотите,"_866},
    {"        Антивирус   7C8h          "_866, "    чтобы все люди проклинали"_866},
    {"  (C) АО \"Нафталин\", 1994-1995    "_866, "   Вас, Вашу рекламу и все, что"_866},
    {"  Автор: Кузьма Нафталинов        "_866, " Вы производите обращайтесь к нам"_866},
    {"  г. Шкафогорск, тел. 000-00-00   "_866, "       и Вы не пожалеете !!"_866},
    {"  Тел./факс (000) 000-00-01       "_866, "          Тел. 000-00-03"_866},
    {"  BBS (000) 000-00-02, 22:00-7:00 "_866, ""},
    {"  E-mail: moth@naftalin.example   "_866, " Ключ /nomoth - отключение рекламы."_866},
    {"     Don't worry, be happy !      "_866, ""},
}};
constexpr bool banner_fits() {
  for (const BannerLine& l : kBanner)
    if (l.box.size() != 34) return false;  // one byte, one column
  return true;
}
static_assert(banner_fits(), "every box line holds 34 columns");

constexpr std::string_view kRule = "══════════════════════════════════"_866;
static_assert(kRule.size() == 34);

// Blanks the line just written and returns to its start.
constexpr std::string_view kErase = "\r                                    \r";
static_assert(kErase.size() == 38);

struct StoryLine {
  std::string_view text;
  unsigned ms;
};

constexpr std::array<StoryLine, 10> kStory = {{
    {"Черт возьми, опять заразу подцепил.."_866, 2000},
    {"Ага, я его знаю. Щас отцепим..."_866, 2500},
    {"Во прицепился гад ! Щас откусим..."_866, 2500},
    {"Наконец-то отодрал."_866, 2500},
    {"А где моя реклама ???"_866, 2500},
    {"Черт с ней, займемся вирусами."_866, 2500},
    {"В памяти вирусов нет !"_866, 2500},
    {"На диске вирусов тоже нет !!"_866, 2500},
    {"А кто же ко мне прицепился ???"_866, 2500},
    {"Вирус в BIOS !!!!"_866, 2500},
}};

constexpr unsigned kDots = 13;
constexpr unsigned kLetterMs = 180;

class Script {
 public:
  std::vector<Step> steps;

  void text(std::string_view t) { steps.push_back({Act::Text, 0, t}); }
  void clear() { steps.push_back({Act::Clear, 0, {}}); }
  void cursor(bool shown) { steps.push_back({Act::Cursor, shown ? 1u : 0u, {}}); }
  void tone(unsigned hz) { steps.push_back({Act::Tone, hz, {}}); }
  void pause(unsigned ms) { steps.push_back({Act::Pause, ms, {}}); }
  void pause_and_erase(unsigned ms) {
    pause(ms);
    text(kErase);
  }

  void banner() {
    text("╔"_866);
    text(kRule);
    text("╗\n"_866);
    for (const BannerLine& l : kBanner) {
      text("║"_866);
      text(l.box);
      text("║"_866);
      text(l.right);
      text("\n");
    }
    text("╚"_866);
    text(kRule);
    text("╝\n"_866);
  }

  void sweep() {
    for (unsigned hz = 300; hz < 400; ++hz) {
      tone(hz);
      pause(20);
    }
    for (unsigned hz = 400; hz > 300; --hz) {
      tone(hz);
      pause(20);
    }
    pause(500);  // the last pitch holds through it
    tone(0);
  }

  void deletion() {
    text("\rУдаляем  ............."_866);
    text("\rУдаляем  "_866);
    for (unsigned i = 0; i < kDots; ++i) {
      text("F");
      pause(kLetterMs);
      text("\bV");
      pause(kLetterMs);
      text("\b░"_866);
      pause(kLetterMs);
    }
    pause_and_erase(2000);
  }

  void advertisement() {
    text("Пошла реклама !\n"_866);
    pause(1000);
    text("Кадр 23, дубль 1\n"_866);
    pause(1000);
    text("Мотор !!\n"_866);
    pause(1000);
    clear();
    text("\n\n      Допустим Вы решили архивировать крупную партию программ\n"_866);
    pause(2500);
    text("\n\n               Запустите архиватор ARKLO и все !!!\n"_866);
    text("                 Завтра он закончит архивацию.\n"_866);
    text("\n\n                           ТелеЛавка !\n"_866);
    pause(3000);
  }

  void sign_off() {
    text("Вариации на тему Mothscanа. 1.0\n"_866);
    text("(C) 1995, Кружок любителей нафталина\n"_866);
    cursor(true);
  }
};

}  // namespace

std::vector<Step> moth_script(bool repeat_ad) {
  Script s;
  s.cursor(false);
  s.banner();
  s.sweep();
  for (const StoryLine& l : kStory) {
    s.text(l.text);
    s.pause_and_erase(l.ms);
  }
  s.deletion();
  s.text("\rСтранно, не удаляется....."_866);
  s.pause_and_erase(2500);
  s.text("BIOS, где-то я уже это слышал..."_866);
  s.pause_and_erase(2500);
  s.text("Эврика !!! Вспомнил, это же ПЗУ."_866);
  s.pause_and_erase(2500);
  s.text("Выключите компьютер.\n"_866);
  s.text("Смените микросхему с BIOS.\n"_866);
  s.text("И загрузитесь с СИСТЕМНОЙ дискеты !\n"_866);
  s.pause(4500);
  s.clear();
  s.advertisement();
  if (repeat_ad) {
    s.clear();
    s.text("    За попытку избавиться от рекламы \n"_866);
    s.text(" приговариваю к ее повторному просмотру !!\n"_866);
    s.pause(2500);
    s.clear();
    s.advertisement();
  }
  s.clear();
  s.sign_off();
  return std::move(s.steps);
}

std::vector<Step> moth_break_script() {
  Script s;
  s.text("\n*** Ты что ненормальный, так завершаешь ! ***\n\n\n"_866);
  s.tone(50);
  s.pause(500);
  s.tone(0);
  s.sign_off();
  return std::move(s.steps);
}

bool moth_repeat_wanted(int argc, const char* const* argv) {
  if (argc < 2) return false;
  std::string_view arg = argv[1];
  constexpr std::string_view kKey = "/NOMOTH";
  if (arg.size() != kKey.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    char c = arg[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kKey[i]) return false;
  }
  return true;
}
