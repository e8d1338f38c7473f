#include "term_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <random>

#include "bios_keys.h"
#include "pc.h"

namespace {

using namespace std::literals;

// Events in a short form: key word+flags "1E41+02", mouse "0v~14,6" (button, v down / ^ up,
// ~ motion, column,row), "M02" modifier state, "R6,11" cursor report, "F31" kitty flags,
// "-" ignored. keys_only keeps what the toolkit would see (keys and mouse).
std::string show(const std::vector<TermEvent>& events, bool keys_only) {
  std::string s;
  char buf[32];
  for (const TermEvent& e : events) {
    switch (e.kind) {
      case TermEvent::KEY: std::snprintf(buf, sizeof buf, "%04X+%02X", e.key, e.shift); break;
      case TermEvent::MOUSE:
        std::snprintf(buf, sizeof buf, "%d%s%s%d,%d", e.button, e.press ? "v" : "^",
                      e.motion ? "~" : "", e.col, e.row);
        if (e.shift) std::snprintf(buf + strlen(buf), 8, "+%02X", e.shift);
        break;
      case TermEvent::MODS: std::snprintf(buf, sizeof buf, "M%02X", e.shift); break;
      case TermEvent::CURSOR_REPORT: std::snprintf(buf, sizeof buf, "R%d,%d", e.row, e.col); break;
      case TermEvent::KITTY_FLAGS: std::snprintf(buf, sizeof buf, "F%d", e.kitty_flags); break;
      case TermEvent::IGNORED: std::snprintf(buf, sizeof buf, "-"); break;
    }
    if (keys_only && e.kind != TermEvent::KEY && e.kind != TermEvent::MOUSE) continue;
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// Feeds the pieces as they would arrive (whole, or one byte at a time), letting the Esc
// timeout pass after each.
std::string run(TermDecoder& d, const std::vector<std::string_view>& pieces, bool bytewise,
                bool keys_only) {
  std::vector<TermEvent> ev;
  for (std::string_view p : pieces) {
    if (bytewise)
      for (char c : p) d.feed(std::string_view(&c, 1), ev);
    else
      d.feed(p, ev);
    if (d.pending()) d.timeout(ev);
  }
  return show(ev, keys_only);
}

std::string keys(std::string_view in) {
  TermDecoder d;
  return run(d, {in}, false, true);
}

std::string all(TermDecoder& d, std::string_view in) {
  std::vector<TermEvent> ev;
  d.feed(in, ev);
  return show(ev, false);
}

std::string repeat(const char* ev, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(ev);
  return s;
}

// What real terminals sent, recorded from Debian's xterm 379 and kitty 0.26.5 under Xvfb (US
// layout) driven by real X key and mouse events, with application keypad mode and SGR mouse
// reporting on. Columns: xterm with modifyOtherKeys 2 (CSI > 4 ; 2 m); plain xterm (Alt+a then
// comes as the UTF-8 of "á"); kitty without its keyboard protocol; kitty with the protocol's
// flags 1 and 31 (CSI > 1 u, CSI > 31 u: releases as ":3", bare modifier keys as 57441 and on).
// Each column holds the reads as they arrived ({}: nothing sent); the decoder gets each read on
// its own, with the Esc timeout between them. `want` is what every column decodes to, `other`
// the columns where that terminal cannot tell (nullptr: want).
using Reads = std::vector<std::string_view>;

struct Recorded {
  const char* key;
  Reads sent[5];
  std::string want;
  std::array<const char*, 5> other = {};
};

const std::vector<Recorded>& recorded_keys() {
  static const std::vector<Recorded> e = {
      {"Shift alone #1",
       {{}, {}, {}, {}, {"\x1b[57441;2u", "\x1b[57441;2:3u"}},
       ""},
      {"Shift alone #2",
       {{}, {}, {}, {}, {"\x1b[57441u", "\x1b[57441;2:3u"}},
       ""},
      {"Shift_R alone",
       {{}, {}, {}, {}, {"\x1b[57447u", "\x1b[57447;2:3u"}},
       ""},
      {"Ctrl alone",
       {{}, {}, {}, {}, {"\x1b[57442u", "\x1b[57442;5:3u"}},
       ""},
      {"Ctrl_R alone",
       {{}, {}, {}, {}, {"\x1b[57448u", "\x1b[57448;5:3u"}},
       ""},
      {"Alt alone",
       {{}, {}, {}, {}, {"\x1b[57443u", "\x1b[57443;3:3u"}},
       ""},
      {"Alt_R alone",
       {{}, {}, {}, {}, {"\x1b[57449u", "\x1b[57449;3:3u"}},
       ""},
      {"Super alone",
       {{}, {}, {}, {}, {"\x1b[57444u", "\x1b[57444;9:3u"}},
       ""},
      {"Shift held + a",
       {{"\x1b[27;2;65~"}, {"A"}, {"A"}, {"A"},
        {"\x1b[57441u", "\x1b[97:65;2;65u", "\x1b[97:65;2:3u", "\x1b[57441;2:3u"}},
       "1E41+02"},
      {"a",
       {{"a"}, {"a"}, {"a"}, {"a"}, {"\x1b[97;;97u", "\x1b[97;1:3u"}},
       "1E61+00"},
      {"F1",
       {{"\x1bOP"}, {"\x1bOP"}, {"\x1bOP"}, {"\x1b[P"}, {"\x1b[P", "\x1b[1;1:3P"}},
       "3B00+00"},
      {"Shift+F5",
       {{"\x1b[15;2~"}, {"\x1b[15;2~"}, {"\x1b[15;2~"}, {"\x1b[15;2~"},
        {"\x1b[57441u", "\x1b[15;2~", "\x1b[57441;2:3u", "\x1b[15;1:3~"}},
       "5800+02"},
      {"Ctrl+F1",
       {{"\x1b[1;5P"}, {"\x1b[1;5P"}, {"\x1b[1;5P"}, {"\x1b[1;5P"},
        {"\x1b[57442u", "\x1b[1;5P", "\x1b[57442;5:3u", "\x1b[1;1:3P"}},
       "5E00+04"},
      {"Alt+F10",
       {{"\x1b[21;3~"}, {"\x1b[21;3~"}, {"\x1b[21;3~"}, {"\x1b[21;3~"},
        {"\x1b[57443u", "\x1b[21;3~", "\x1b[57443;3:3u", "\x1b[21;1:3~"}},
       "7100+08"},
      {"Alt+a",
       {{"\x1b[27;3;97~"}, {"\xc3\xa1"}, {"\x1b" "a"}, {"\x1b[97;3u"},
        {"\x1b[57443u", "\x1b[97;3u", "\x1b[57443;3:3u", "\x1b[97;1:3u"}},
       "1E00+08", {nullptr, "FE00+00"}},  // plain xterm: "á", typed as that character
      {"Enter",
       {{"\r"}, {"\r"}, {"\r"}, {"\r"}, {"\x1b[13u", "\x1b[13;1:3u"}},
       "1C0D+00"},
      {"Ctrl+Enter",
       {{"\x1b[27;5;13~"}, {"\r"}, {"\r"}, {"\x1b[13;5u"},
        {"\x1b[57442u", "\x1b[13;5u", "\x1b[57442;5:3u", "\x1b[13;1:3u"}},
       "1C0A+04", {nullptr, "1C0D+00", "1C0D+00"}},
      {"Ctrl+m",
       {{"\x1b[27;5;109~"}, {"\r"}, {"\r"}, {"\x1b[109;5u"},
        {"\x1b[57442u", "\x1b[109;5u", "\x1b[57442;5:3u", "\x1b[109;1:3u"}},
       "320D+04", {nullptr, "1C0D+00", "1C0D+00"}},
      {"Tab",
       {{"\t"}, {"\t"}, {"\t"}, {"\t"}, {"\x1b[9u", "\x1b[9;1:3u"}},
       "0F09+00"},
      {"Ctrl+i",
       {{"\x1b[27;5;105~"}, {"\t"}, {"\t"}, {"\x1b[105;5u"},
        {"\x1b[57442u", "\x1b[105;5u", "\x1b[57442;5:3u", "\x1b[105;1:3u"}},
       "1709+04", {nullptr, "0F09+00", "0F09+00"}},
      {"Shift+Tab",
       {{"\x1b[Z"}, {"\x1b[Z"}, {"\x1b[Z"}, {"\x1b[9;2u"},
        {"\x1b[57441u", "\x1b[9;2u", "\x1b[57441;2:3u", "\x1b[9;1:3u"}},
       "0F00+02"},
      {"Esc",
       {{"\x1b"}, {"\x1b"}, {"\x1b"}, {"\x1b[27u"}, {"\x1b[27u", "\x1b[27;1:3u"}},
       "011B+00"},
      {"Backspace",
       {{"\x7f"}, {"\x7f"}, {"\x7f"}, {"\x7f"}, {"\x1b[127u", "\x1b[127;1:3u"}},
       "0E08+00"},
      {"KP_Add",
       {{"\x1bOk"}, {"\x1bOk"}, {"+"}, {"+"}, {"\x1b[57413;;43u", "\x1b[57413;1:3u"}},
       "4E2B+00", {nullptr, nullptr, "0D2B+02", "0D2B+02"}},
      {"KP_Subtract",
       {{"\x1bOm"}, {"\x1bOm"}, {"-"}, {"-"}, {"\x1b[57412;;45u", "\x1b[57412;1:3u"}},
       "4A2D+00", {nullptr, nullptr, "0C2D+00", "0C2D+00"}},
      {"KP_Multiply",
       {{"\x1bOj"}, {"\x1bOj"}, {"*"}, {"*"}, {"\x1b[57411;;42u", "\x1b[57411;1:3u"}},
       "372A+00", {nullptr, nullptr, "092A+02", "092A+02"}},
      {"KP_Enter",
       {{"\x1bOM"}, {"\x1bOM"}, {"\r"}, {"\x1b[57414u"}, {"\x1b[57414u", "\x1b[57414;1:3u"}},
       "E00D+00", {nullptr, nullptr, "1C0D+00"}},
      {"KP5 NumLock off",
       {{"\x1b[E"}, {"\x1b[E"}, {"\x1b[E"}, {"\x1b[E"}, {"\x1b[E", "\x1b[1;1:3E"}},
       "4C00+00"},
      {"KP5 NumLock on",
       {{"5"}, {"5"}, {"5"}, {"5"}, {"\x1b[57404;129;53u", "\x1b[57404;129:3u"}},
       "0635+00", {nullptr, nullptr, nullptr, nullptr, "4C35+20"}},
      {"KP_Add NumLk on",
       {{"+"}, {"+"}, {"+"}, {"+"}, {"\x1b[57413;129;43u", "\x1b[57413;129:3u"}},
       "0D2B+02", {nullptr, nullptr, nullptr, nullptr, "4E2B+20"}},
      {"Insert",
       {{"\x1b[2~"}, {"\x1b[2~"}, {"\x1b[2~"}, {"\x1b[2~"}, {"\x1b[2~", "\x1b[2;1:3~"}},
       "52E0+00"},
      {"Delete",
       {{"\x1b[3~"}, {"\x1b[3~"}, {"\x1b[3~"}, {"\x1b[3~"}, {"\x1b[3~", "\x1b[3;1:3~"}},
       "53E0+00"},
      {"Home",
       {{"\x1b[H"}, {"\x1b[H"}, {"\x1b[H"}, {"\x1b[H"}, {"\x1b[H", "\x1b[1;1:3H"}},
       "47E0+00"},
      {"Up",
       {{"\x1b[A"}, {"\x1b[A"}, {"\x1b[A"}, {"\x1b[A"}, {"\x1b[A", "\x1b[1;1:3A"}},
       "48E0+00"},
      {"Ctrl+Up",
       {{"\x1b[1;5A"}, {"\x1b[1;5A"}, {"\x1b[1;5A"}, {"\x1b[1;5A"},
        {"\x1b[57442u", "\x1b[1;5A", "\x1b[57442;5:3u", "\x1b[1;1:3A"}},
       "8DE0+04"},
      {"Ctrl+PageUp",
       {{"\x1b[5;5~"}, {"\x1b[5;5~"}, {"\x1b[5;5~"}, {"\x1b[5;5~"},
        {"\x1b[57442u", "\x1b[5;5~", "\x1b[57442;5:3u", "\x1b[5;1:3~"}},
       "84E0+04"},
      {"Ctrl+backslash",
       {{"\x1b[27;5;92~"}, {"\x1c"}, {"\x1c"}, {"\x1b[92;5u"},
        {"\x1b[57442u", "\x1b[92;5u", "\x1b[57442;5:3u", "\x1b[92;1:3u"}},
       "2B1C+04"},
      {"Ctrl+space",
       {{"\x1b[27;5;32~"}, {"\0"sv}, {"\0"sv}, {"\x1b[32;5u"},
        {"\x1b[57442u", "\x1b[32;5u", "\x1b[57442;5:3u", "\x1b[32;1:3u"}},
       "3920+04"},
      {"Shift+a",
       {{"\x1b[27;2;65~"}, {"A"}, {"A"}, {"A"},
        {"\x1b[57441u", "\x1b[97:65;2;65u", "\x1b[57441;2:3u", "\x1b[97;1:3u"}},
       "1E41+02"},
      {"Ctrl+Shift+a",
       {{"\x1b[27;6;65~"}, {"\x01"}, {"\x1b[97;6u"}, {"\x1b[97;6u"},
        {"\x1b[57442u", "\x1b[57441;5u", "\x1b[97:65;6u", "\x1b[57441;6:3u", "\x1b[57442;5:3u",
         "\x1b[97;1:3u"}},
       "1E01+06", {nullptr, "1E01+04"}},
      {"hold a 0.8s",
       {{"a", "a", "a", "a", "a"}, {"a", "a", "a", "a", "a", "a"},
        {"a", "a", "a", "a", "a"}, {"a", "a", "a", "a", "a"},
        {"\x1b[97;;97u", "\x1b[97;1:2;97u", "\x1b[97;1:2;97u", "\x1b[97;1:2;97u",
         "\x1b[97;1:2;97u", "\x1b[97;1:3u"}},
       repeat("1E61+00", 5), {nullptr, "1E61+00 1E61+00 1E61+00 1E61+00 1E61+00 1E61+00"}},
      {"Click col11 row6",
       {{"\x1b[<0;11;6M\x1b[<0;11;6m"}, {"\x1b[<0;11;6M\x1b[<0;11;6m"},
        {"\x1b[<0;11;6M\x1b[<0;11;6m"}, {"\x1b[<0;11;6M\x1b[<0;11;6m"},
        {"\x1b[<0;11;6M\x1b[<0;11;6m"}},
       "0v11,6 0^11,6"},
      {"Drag to col14",
       {{"\x1b[<0;11;6M\x1b[<32;14;6M\x1b[<0;14;6m"},
        {"\x1b[<0;11;6M\x1b[<32;14;6M\x1b[<0;14;6m"},
        {"\x1b[<0;11;6M", "\x1b[<32;14;6M\x1b[<0;14;6m"},
        {"\x1b[<0;11;6M\x1b[<32;14;6M", "\x1b[<0;14;6m"},
        {"\x1b[<0;11;6M\x1b[<32;14;6M\x1b[<0;14;6m"}},
       "0v11,6 0v~14,6 0^14,6"},
      {"Wheel up",
       {{"\x1b[<64;14;6M"}, {"\x1b[<64;14;6M"}, {"\x1b[<64;14;6M"}, {"\x1b[<64;14;6M"},
        {"\x1b[<64;14;6M"}},
       "3v14,6"},
      {"Right click",
       {{"\x1b[<2;14;6M\x1b[<2;14;6m"}, {"\x1b[<2;14;6M\x1b[<2;14;6m"},
        {"\x1b[<2;14;6M\x1b[<2;14;6m"}, {"\x1b[<2;14;6M\x1b[<2;14;6m"},
        {"\x1b[<2;14;6M\x1b[<2;14;6m"}},
       "1v14,6 1^14,6"},
  };
  return e;
}

TEST(TermInput, RecordedXtermAndKittyBytes) {
  for (const Recorded& row : recorded_keys()) {
    for (int col = 0; col < 5; ++col) {
      std::string want = row.other[col] ? row.other[col] : row.want;
      for (bool bytewise : {false, true}) {
        TermDecoder d;
        EXPECT_EQ(run(d, row.sent[col], bytewise, true), want)
            << row.key << ", column " << col << (bytewise ? ", byte by byte" : "");
        EXPECT_EQ(d.shift(), 0) << row.key << ": every key was released";
        EXPECT_FALSE(d.pending());
      }
    }
  }
}

struct Case {
  const char* what;
  std::string_view in;
  const char* want;
};

// Terminals not recorded above, and forms the toolkit relies on.
const Case kCases[] = {
    // tmux and screen
    {"tmux Home", "\x1b[1~", "47E0+00"},
    {"tmux End", "\x1b[4~", "4FE0+00"},
    {"application cursor Up", "\x1bOA", "48E0+00"},
    {"tmux Ctrl+Left", "\x1b[1;5D", "73E0+04"},
    {"tmux Alt+Del", "\x1b[3;3~", "A300+08"},
    {"tmux Shift+F1", "\x1b[1;2P", "5400+02"},
    {"tmux Shift+PgDn", "\x1b[6;2~", "51E0+02"},
    {"tmux csi-u Ctrl+i", "\x1b[105;5u", "1709+04"},
    {"tmux extended Ctrl+Enter", "\x1b[27;5;13~", "1C0A+04"},
    // the Linux console
    {"console F1", "\x1b[[A", "3B00+00"},
    {"console F5", "\x1b[[E", "3F00+00"},
    {"console F6", "\x1b[17~", "4000+00"},
    {"console Shift+F3", "\x1b[25~", "5600+02"},
    {"console Shift+F10", "\x1b[34~", "5D00+02"},
    {"console keypad 5", "\x1b[G", "4C00+00"},
    // rxvt
    {"rxvt Home", "\x1b[7~", "47E0+00"},
    {"rxvt End", "\x1b[8~", "4FE0+00"},
    {"rxvt F4", "\x1b[14~", "3E00+00"},
    {"rxvt Shift+Ins", "\x1b[2$", "52E0+02"},
    {"rxvt Ctrl+Del", "\x1b[3^", "93E0+04"},
    {"rxvt Ctrl+Shift+Ins", "\x1b[2@", "92E0+06"},
    {"rxvt Ctrl+F1", "\x1b[11^", "5E00+04"},
    {"rxvt Shift+F11", "\x1b[23$", "8700+02"},
    {"rxvt Ctrl+Shift+F3", "\x1b[25^", "6000+06"},
    {"rxvt Shift+Up", "\x1b[a", "48E0+02"},
    {"rxvt Shift+Left", "\x1b[d", "4BE0+02"},
    {"rxvt Ctrl+Up", "\x1bOa", "8DE0+04"},
    {"rxvt Ctrl+Right", "\x1bOc", "74E0+04"},
    {"rxvt Alt+Up", "\x1b\x1b[A", "9800+08"},
    {"rxvt Alt+PgUp", "\x1b\x1b[5~", "9900+08"},
    // xterm cursor block with modifiers
    {"Shift+Up", "\x1b[1;2A", "48E0+02"},
    {"Ctrl+Shift+Right", "\x1b[1;6C", "74E0+06"},
    {"Alt+Home", "\x1b[1;3H", "9700+08"},
    {"Ctrl+End", "\x1b[1;5F", "75E0+04"},
    {"Ctrl+Ins", "\x1b[2;5~", "92E0+04"},
    {"Shift+Del", "\x1b[3;2~", "53E0+02"},
    {"Ctrl+Alt+Up", "\x1b[1;7A", "9800+0C"},
    {"Ctrl+Shift+Tab", "\x1b[1;6Z", "9400+06"},
    // application keypad
    {"grey /", "\x1bOo", "E02F+00"},
    {"keypad Enter", "\x1bOM", "E00D+00"},
    {"keypad 8 as digit", "\x1bOx", "4838+20"},
    {"keypad 0 as digit", "\x1bOp", "5230+20"},
    {"keypad . as digit", "\x1bOn", "532E+20"},
    {"keypad comma as grey +", "\x1bOl", "4E2B+00"},
    {"Shift+grey +", "\x1bO2k", "4E2B+02"},
    {"Ctrl+grey +", "\x1bO5k", "9000+04"},
    {"Alt+grey -", "\x1bO3m", "4A00+08"},
    {"Ctrl+grey /", "\x1bO5o", "9500+04"},
    {"Ctrl+grey *", "\x1bO5j", "9600+04"},
    {"Alt+keypad Enter", "\x1bO3M", "A600+08"},
    {"Ctrl+keypad Enter", "\x1bO5M", "E00A+04"},
    {"keypad 5", "\x1bOE", "4C00+00"},
    {"Ctrl+keypad 5", "\x1b[1;5E", "8F00+04"},
    // Alt as an ESC prefix (ESC written \033 where a hex digit follows)
    {"Alt+a", "\033a", "1E00+08"},
    {"Alt+Shift+a", "\033A", "1E00+0A"},
    {"Alt+1", "\0331", "7800+08"},
    {"Alt+0", "\0330", "8100+08"},
    {"Alt+-", "\x1b-", "8200+08"},
    {"Alt+=", "\x1b=", "8300+08"},
    {"Alt+;", "\x1b;", "2700+08"},
    {"Alt+Enter", "\x1b\r", "1C00+08"},
    {"Alt+Backspace", "\x1b\x7f", "0E00+08"},
    {"Alt+Tab", "\x1b\t", "A500+08"},
    {"Alt+Space", "\x1b ", "3920+08"},
    {"Ctrl+Alt+a", "\x1b\x01", "1E00+0C"},
    {"Alt+Esc", "\x1b\x1b", "0100+08"},
    {"Alt+Esc, then a", "\033\033a", "0100+08 1E61+00"},
    {"Alt+Russian ef", "\x1b\xd1\x84", "1E00+08"},
    {"Alt+Russian EF", "\x1b\xd0\xa4", "1E00+0A"},
    {"Alt+Chinese: the letter itself with Alt", "\x1b\xe6\x97\xa5", "FE00+08"},
    {"Ctrl+Chinese", "\x1b[26085;5u", ""},
    // modifyOtherKeys
    {"Ctrl+1: no BIOS word", "\x1b[27;5;49~", ""},
    {"Ctrl+2 is NUL", "\x1b[27;5;50~", "0300+04"},
    {"Shift+1", "\x1b[27;2;33~", "0221+02"},
    {"Alt+Shift+1", "\x1b[27;4;33~", "7800+0A"},
    {"Ctrl+Esc", "\x1b[27;5;27~", "011B+04"},
    {"Ctrl+Backspace", "\x1b[27;5;127~", "0E7F+04"},
    {"Ctrl+Tab", "\x1b[27;5;9~", "9400+04"},
    {"Alt+Tab", "\x1b[27;3;9~", "A500+08"},
    {"Ctrl+j", "\x1b[27;5;106~", "240A+04"},
    // kitty
    {"kitty Alt+Russian ef", "\x1b[1092;3u", "1E00+08"},
    {"kitty Ctrl+Russian ef, US key a", "\x1b[1092::97;5u", "1E01+04"},
    {"kitty Russian ef typed", "\x1b[1092;;1092u", "00E4+00"},
    {"kitty Shift+Russian ef", "\x1b[1092:1060;2u", "0094+02"},
    {"kitty Shift+1, no text", "\x1b[49;2u", "0221+02"},
    {"kitty keypad 0, NumLock", "\x1b[57399;129;48u", "5230+20"},
    {"kitty keypad Up", "\x1b[57419u", "4800+00"},
    {"kitty Shift+keypad Up (NumLock on)", "\x1b[57419;130u", "4800+22"},
    {"kitty Shift+keypad 8 (NumLock off)", "\x1b[57407;2u", "4838+02"},
    {"kitty Ctrl+keypad Up", "\x1b[57419;5u", "8D00+04"},
    {"kitty Alt+keypad 0: composes, no word", "\x1b[57399;3u", ""},
    {"kitty grey /", "\x1b[57410u", "E02F+00"},
    {"kitty Ctrl+grey /", "\x1b[57410;5u", "9500+04"},
    {"kitty Alt+keypad Enter", "\x1b[57414;3u", "A600+08"},
    {"kitty keypad Begin", "\x1b[57427u", "4C00+00"},
    {"kitty keypad Del", "\x1b[57426u", "5300+00"},
    {"kitty F3", "\x1b[13~", "3D00+00"},
    {"kitty Ctrl+F3", "\x1b[13;5~", "6000+04"},
    {"kitty Ctrl+PrtSc", "\x1b[57361;5u", "7200+04"},
    {"kitty PrtSc alone", "\x1b[57361u", ""},
    {"kitty F13", "\x1b[57376u", ""},
    {"kitty repeat Ctrl+a", "\x1b[97;5:2u", "1E01+04"},
    {"kitty release", "\x1b[97;5:3u", ""},
    {"kitty F12 release", "\x1b[24;1:3~", ""},
    // Ctrl on the main block
    {"Ctrl+[", "\x1b[91;5u", "1A1B+04"},
    {"Ctrl+-", "\x1f", "0C1F+04"},
    {"Ctrl+6", "\x1e", "071E+04"},
    {"Ctrl+]", "\x1d", "1B1D+04"},
    {"Ctrl+Space", std::string_view("\0", 1), "3920+04"},
};

TEST(TermInput, OtherTerminalsAndCombinations) {
  for (const Case& c : kCases) {
    std::string in(c.in);
    for (bool bytewise : {false, true}) {
      TermDecoder d;
      EXPECT_EQ(run(d, {in}, bytewise, true), c.want)
          << c.what << (bytewise ? ", byte by byte" : "");
    }
  }
}

TEST(TermInput, FunctionKeysWithEveryModifier) {
  // xterm: F1-F4 as SS3 alone and CSI 1;mod P..S with modifiers; F5-F12 as CSI n;mod ~.
  static const int kTilde[12] = {0, 0, 0, 0, 15, 17, 18, 19, 20, 21, 23, 24};
  struct Mod {
    int param;
    uint16_t flags;
  };
  const Mod mods[] = {{1, 0}, {2, KB_LSHIFT}, {5, KB_CTRL}, {3, KB_ALT}};
  for (int f = 0; f < 12; ++f) {
    for (int m = 0; m < 4; ++m) {
      std::string in;
      if (f < 4)
        in = mods[m].param == 1 ? std::string("\x1bO") + char('P' + f)
                                : "\x1b[1;" + std::to_string(mods[m].param) + char('P' + f);
      else
        in = "\x1b[" + std::to_string(kTilde[f]) + (m ? ";" + std::to_string(mods[m].param) : "") +
             "~";
      // The BIOS: F1-F10 at 3B, 54, 5E, 68 for none, Shift, Ctrl, Alt; F11/F12 at 85/86,
      // 87/88, 89/8A, 8B/8C.
      int scan = f < 10 ? std::array{0x3B, 0x54, 0x5E, 0x68}[m] + f
                        : std::array{0x85, 0x87, 0x89, 0x8B}[m] + f - 10;
      char want[16];
      std::snprintf(want, sizeof want, "%02X00+%02X", scan, mods[m].flags);
      EXPECT_EQ(keys(in), want) << "F" << f + 1 << " modifier " << mods[m].param;
    }
  }
}

TEST(TermInput, ControlBytes) {
  for (int c = 1; c <= 26; ++c) {
    std::string got = keys(std::string(1, static_cast<char>(c)));
    if (c == 8 || c == 9 || c == 13) continue;  // Backspace, Tab, Enter below
    BiosKey k;
    bool shifted;
    ASSERT_TRUE(bios_key_of_char('a' + c - 1, k, shifted));
    char want[16];
    std::snprintf(want, sizeof want, "%04X+04", (bios_key_word(k, 0) & 0xFF00) | c);
    EXPECT_EQ(got, want) << "Ctrl+" << char('A' + c - 1);
  }
  EXPECT_EQ(keys("\x0a"), "240A+04");  // Ctrl+J, never Enter
  EXPECT_EQ(keys("\r"), "1C0D+00");
  EXPECT_EQ(keys("\t"), "0F09+00");
  EXPECT_EQ(keys("\x7f"), "0E08+00");
  EXPECT_EQ(keys("\x08"), "0E7F+04");  // what Ctrl+Backspace sends where Backspace is DEL
  TermDecoder d;
  d.set_erase(0x08);
  EXPECT_EQ(all(d, "\x08\x7f"), "0E08+00 0E08+00");
}

TEST(TermInput, TypedCharacters) {
  EXPECT_EQ(keys("aA1!~ "), "1E61+00 1E41+02 0231+00 0221+02 297E+02 3920+00");
  // Every printable ASCII character has a key that types exactly it.
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    BiosKey k;
    bool shifted;
    ASSERT_TRUE(bios_key_of_char(c, k, shifted)) << char(c);
    EXPECT_EQ(bios_key_word(k, shifted ? KB_LSHIFT : 0) & 0xFF, c) << char(c);
  }
  // UTF-8 becomes CP866 with scan code 0.
  EXPECT_EQ(keys("Пр\xd1\x91\xe2\x95\x90"), "008F+00 00E0+00 00F1+00 00CD+00");  // П р ё ═
  // A character without a CP866 form is the host-character key, never a control code (☺ is
  // the glyph of byte 1: no Ctrl+A by paste); controls and direction overrides are dropped.
  EXPECT_EQ(keys("\xe6\x97\xa5"), "FE00+00");
  EXPECT_EQ(keys("\xe2\x98\xba"), "FE00+00");
  EXPECT_EQ(keys("\xe2\x80\xae\xc2\x85"), "");
  {
    TermDecoder d;
    std::vector<TermEvent> out;
    d.feed("\xc3\xa9\xd0\xb6\xe6\x97\xa5", out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].ch, U'\u00e9');
    EXPECT_EQ(out[1].key, 0x00A6);  // ж keeps its byte, and says its character
    EXPECT_EQ(out[1].ch, U'\u0436');
    EXPECT_EQ(out[2].ch, U'\u65e5');
  }
  TermDecoder d;
  EXPECT_EQ(all(d, "\xd0"), "");  // a character cut in two waits for its second half
  EXPECT_EQ(all(d, "\x9f"), "008F+00");
  EXPECT_EQ(all(d, "\xff\x80z"), "- - 2C7A+00");  // invalid bytes, then recovery
}

TEST(TermInput, EscTimeoutTellsEscFromSequences) {
  TermDecoder d;
  std::vector<TermEvent> ev;
  d.feed("\x1b", ev);
  EXPECT_TRUE(ev.empty());
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.timeout_ms(), TERM_ESC_TIMEOUT_MS);
  d.feed("[", ev);
  d.feed("1;5", ev);
  EXPECT_TRUE(ev.empty());
  d.feed("A", ev);
  EXPECT_EQ(show(ev, false), "8DE0+04");
  d.feed("a", ev);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(d.timeout_ms(), -1);

  struct {
    const char* in;
    const char* want;
  } const cut[] = {
      {"\x1b", "011B+00"},     {"\x1b[", "1A00+08"},  // Alt+[
      {"\033O", "1800+0A"},                           // Alt+Shift+O
      {"\x1b\x1b", "0100+08"}, {"\x1b[1;5", "-"},    {"\x1b[[", "-"},
      {"\x1b[<0;3", "-"},      {"\x1bO5", "-"},      {"\x1b[M#", "-"},  // X10 mouse cut short
  };
  for (const auto& c : cut) {
    TermDecoder t;
    ev.clear();
    t.feed(c.in, ev);
    EXPECT_TRUE(ev.empty()) << c.in + 1;
    t.timeout(ev);
    EXPECT_EQ(show(ev, false), c.want) << c.in + 1;
    EXPECT_FALSE(t.pending());
    EXPECT_EQ(all(t, "b"), "3062+00") << "after " << c.in + 1;
  }
}

TEST(TermInput, CursorReportOrModifiedF3) {
  TermDecoder d;
  EXPECT_EQ(all(d, "\x1b[1;5R"), "6000+04");  // Ctrl+F3 from xterm
  d.expect_cursor_report();
  EXPECT_EQ(all(d, "\x1b[1;5R"), "R1,5");
  EXPECT_EQ(all(d, "\x1b[1;5R"), "6000+04");   // the answer came: F3 again
  EXPECT_EQ(all(d, "\x1b[12;40R"), "R12,40");  // F3 never has a first parameter above 1
  EXPECT_EQ(all(d, "\x1b[R"), "3D00+00");
  EXPECT_EQ(all(d, "\x1bOR"), "3D00+00");
  d.expect_cursor_report();
  d.expect_cursor_report(false);
  EXPECT_EQ(all(d, "\x1b[1;2R"), "5600+02");
}

TEST(TermInput, TerminalReplies) {
  TermDecoder d;
  EXPECT_EQ(all(d, "\x1b[?31u"), "F31");
  EXPECT_EQ(all(d, "\x1b[?0u"), "F0");
  EXPECT_EQ(all(d, "\x1b[?62;22c"), "-");    // device attributes
  EXPECT_EQ(all(d, "\x1b[?2026;2$y"), "-");  // mode report: the $ is no rxvt Shift here
  EXPECT_EQ(all(d, "\x1b[4;2$y"), "-");      // nor here
  EXPECT_EQ(all(d, "\x1b[>1;4000;0c"), "-");
  EXPECT_EQ(all(d, "\x1b[I\x1b[O"), "- -");      // focus in, out
  EXPECT_EQ(all(d, "\x1b[M !!x"), "- 2D78+00");  // X10 mouse: its three bytes are not keys
}

TEST(TermInput, SgrMouse) {
  TermDecoder d;
  EXPECT_EQ(all(d, "\x1b[<1;2;3M\x1b[<1;2;3m"), "2v2,3 2^2,3");  // middle
  EXPECT_EQ(all(d, "\x1b[<65;4;5M"), "4v4,5");                   // wheel down
  EXPECT_EQ(all(d, "\x1b[<66;4;5M\x1b[<128;1;1M"), "- -");       // sideways wheel, button 8
  EXPECT_EQ(all(d, "\x1b[<35;7;8M"), "0^~7,8");                  // motion, no button
  EXPECT_EQ(all(d, "\x1b[<34;7;8M"), "1v~7,8");                  // drag with the right one
  EXPECT_EQ(all(d, "\x1b[<4;1;1M\x1b[<8;1;1M\x1b[<16;1;1M\x1b[<28;1;1M"),
            "0v1,1+02 0v1,1+08 0v1,1+04 0v1,1+0E");
  EXPECT_EQ(all(d, "\x1b[<0;0;99999M"), "0v1,32767");  // kept in range
  EXPECT_EQ(all(d, "\x1b[<0;5M"), "-");
}

TEST(TermInput, BracketedPasteIsTextOnly) {
  TermDecoder d;
  std::vector<TermEvent> ev;
  // A paste can neither press Enter, Tab or Esc nor start a sequence; line breaks and tabs
  // become one blank each.
  d.feed("\x1b[200~aB\r\nx\ty\n\x1b[A\x03\xd0", ev);
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.timeout_ms(), TERM_PASTE_TIMEOUT_MS);
  d.feed("\x9f\x1b[20", ev);  // the end marker cut in two
  d.feed("1~\r", ev);
  EXPECT_EQ(show(ev, false),
            "1E61+00 3042+02 3920+00 2D78+00 3920+00 1579+00 3920+00 1A5B+00 1E41+02 008F+00 "
            "1C0D+00");
  EXPECT_FALSE(d.pending());
  // A paste whose end never comes ends with the wait.
  ev.clear();
  d.feed("\x1b[200~q", ev);
  d.timeout(ev);
  d.feed("\r", ev);
  EXPECT_EQ(show(ev, false), "1071+00 1C0D+00");
}

TEST(TermInput, KittyModifierState) {
  TermDecoder d;
  EXPECT_EQ(d.shift(), 0);
  // Left Shift, then right Shift on top; releasing the left keeps the right.
  EXPECT_EQ(all(d, "\x1b[57441u"), "M02");
  EXPECT_EQ(all(d, "\x1b[57447;2u"), "M03");
  EXPECT_EQ(all(d, "\x1b[57441;2:3u"), "M01");
  EXPECT_EQ(d.shift(), KB_RSHIFT);
  EXPECT_EQ(all(d, "\x1b[97:65;2;65u"), "1E41+01");  // the key knows it was the right Shift
  EXPECT_EQ(all(d, "\x1b[57447;2:3u"), "M00");
  // Both Ctrl keys: Ctrl stays until the second goes.
  EXPECT_EQ(all(d, "\x1b[57442u\x1b[57448;5u\x1b[57442;5:3u"), "M04 M04 M04");
  EXPECT_EQ(all(d, "\x1b[57448;5:3u"), "M00");
  // Alt and Super (no PC key).
  EXPECT_EQ(all(d, "\x1b[57443u\x1b[57444;3u"), "M08 M08");
  EXPECT_EQ(all(d, "\x1b[57444;11:3u\x1b[57443;3:3u"), "M08 M00");
  // The first event after start may carry its own bit on press.
  EXPECT_EQ(all(d, "\x1b[57441;2u\x1b[57441;2:3u"), "M02 M00");
  // A missed release is made good by the next key's modifiers, and a lost focus drops them.
  EXPECT_EQ(all(d, "\x1b[57442u"), "M04");
  EXPECT_EQ(all(d, "\x1b[1;1:3A"), "M00");
  EXPECT_EQ(all(d, "\x1b[57443u\x1b[O"), "M08 M00");
  EXPECT_EQ(d.shift(), 0);
  // NumLock, known from the lock bit of every report.
  EXPECT_EQ(all(d, "\x1b[57404;129;53u"), "4C35+20");
  EXPECT_EQ(d.shift(), KB_NUMLOCK);
  EXPECT_EQ(all(d, "a"), "1E61+20");
  // Leaving the protocol (flags 0) forgets it all.
  EXPECT_EQ(all(d, "\x1b[57441;129u\x1b[?0u"), "M22 F0");
  EXPECT_EQ(d.shift(), 0);
  // Without modifier reports the state is the last key's, through its auto-repeat, until
  // the input goes quiet.
  TermDecoder legacy;
  std::vector<TermEvent> ev;
  EXPECT_EQ(all(legacy, "\x1b[1;5A\x1b[1;5A"), "8DE0+04 8DE0+04");
  EXPECT_EQ(legacy.shift(), KB_CTRL);
  EXPECT_EQ(legacy.timeout_ms(), TERM_ESC_TIMEOUT_MS);
  legacy.timeout(ev);
  EXPECT_TRUE(ev.empty());
  EXPECT_EQ(legacy.shift(), 0);
  EXPECT_FALSE(legacy.pending());
  EXPECT_EQ(all(legacy, "A"), "1E41+02");
  EXPECT_EQ(legacy.shift(), KB_LSHIFT);
  EXPECT_EQ(all(legacy, "a"), "1E61+00");
  EXPECT_EQ(legacy.shift(), 0);
}

TEST(TermInput, OverlongSequenceIsDroppedWithoutBuffering) {
  TermDecoder d;
  std::vector<TermEvent> ev;
  d.feed("\x1b[", ev);
  for (int i = 0; i < 2000; ++i) d.feed("1;", ev);
  EXPECT_EQ(show(ev, false), "-");
  d.feed("Ab", ev);  // its final byte ends it
  EXPECT_EQ(show(ev, false), "- 3062+00");
  EXPECT_FALSE(d.pending());
  // One that never ends gives way to the timeout.
  ev.clear();
  d.feed("\x1b[" + std::string(500, '9'), ev);
  d.timeout(ev);
  d.feed("c", ev);
  EXPECT_EQ(show(ev, false), "- 2E63+00");
}

// An overlong sequence ends where it would end had it come in one piece, however it is cut:
// rxvt's '$' after digits ends it too, and what follows is typed (found by the fuzzer).
TEST(TermInput, OverlongSequenceEndsAlikeWholeOrCut) {
  const std::string digits = "\x1b[" + std::string(100, '1') + "6$2$$";
  const std::string params = "\x1b[" + std::string(100, ';') + "$2";
  for (const std::string& in : {digits, params}) {
    TermDecoder whole, cut;
    const std::string want = run(whole, {in}, false, false);
    EXPECT_EQ(run(cut, {in}, true, false), want) << in.substr(in.size() - 4);
  }
  TermDecoder d;
  EXPECT_EQ(run(d, {digits}, true, true), "0332+00 0524+02 0524+02");
}

TEST(TermInput, GarbageNeverSticks) {
  // Random bytes and random pieces of sequences, cut at random places: no crash, no hang, and
  // once the Esc timeout passes the next key comes through.
  static const char* const kPieces[] = {
      "\x1b", "[",    "O",     "<",     "?",  ">",    ";",  ":", "1", "5",           "27",
      "200~", "201~", "57441", "57399", "u",  "~",    "M",  "m", "R", "$",           "^",
      "@",    "\xd0", "\x9f",  "\xe2",  "\r", "\x00", "[[", "A", "Z", "99999999999", "\x7f"};
  std::mt19937 rng(20240607);
  for (int round = 0; round < 3000; ++round) {
    std::string junk;
    int len = std::uniform_int_distribution<int>(1, 120)(rng);
    while (static_cast<int>(junk.size()) < len) {
      if (rng() % 3 == 0)
        junk += static_cast<char>(rng() & 0xFF);
      else
        junk += kPieces[rng() % std::size(kPieces)];
    }
    TermDecoder d;
    if (rng() % 4 == 0) d.expect_cursor_report();
    std::vector<TermEvent> ev;
    for (size_t pos = 0; pos < junk.size();) {
      size_t n = std::min<size_t>(junk.size() - pos, 1 + rng() % 9);
      d.feed(std::string_view(junk).substr(pos, n), ev);
      pos += n;
    }
    d.timeout(ev);
    ASSERT_FALSE(d.pending()) << round;
    for (const TermEvent& e : ev) {
      if (e.kind == TermEvent::KEY) {
        ASSERT_NE(e.key, 0) << round;
      }
      if (e.kind == TermEvent::MOUSE) {
        ASSERT_TRUE(e.col >= 1 && e.row >= 1) << round;
      }
    }
    ev.clear();
    d.feed("a", ev);
    ASSERT_EQ(ev.size(), 1u) << round;
    ASSERT_EQ(ev[0].kind, TermEvent::KEY) << round;
    ASSERT_EQ(ev[0].key, 0x1E61) << round;
  }
}

}  // namespace
