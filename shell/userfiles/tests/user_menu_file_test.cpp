// The user menu file and the association file read as data: pieces of lines, titles and
// comments, the command lines an entry queues, chains, hot keys; the file-name codes; the
// association lines for each Enter key.
#include <gtest/gtest.h>

#include <string>

#include "associations.h"
#include "macros.h"
#include "user_menu_file.h"

namespace {

// Side 0 serves the '!' codes and side 1 the '$' codes. Side 1 is at a drive's root, hence
// "D_ROUT".
MacroFacts facts() {
  MacroFacts f;
  f.name = "FILE.TXT";
  f.base = "FILE";
  f.side[0] = {"C", "C:\\DOS", "DOS"};
  f.side[1] = {"D", "D:\\", "D_ROUT"};
  return f;
}

std::string expand(std::string_view text, size_t limit = 127) {
  std::string out;
  return expand_codes(text, facts(), out, limit) == MACRO_OK ? out : "<too long>";
}

// In "!:" the code gives just the drive letter; the colon stays in the text and is copied next. In
// "!.x" no second '!' follows the dot, so '!' gives the base name and ".x" is copied as it stands.
TEST(MacroCodes, EachCodeOfBothPasses) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"copy !.! $\\", "copy FILE.TXT D:\\"},
      {"!:", "C:"},
      {"$:", "D:"},
      {"!\\", "C:\\DOS"},
      {"!%", "DOS"},
      {"$%", "D_ROUT"},
      {"!!", "!"},
      {"$$", "$"},
      {"!", "FILE"},
      {"!.x", "FILE.x"},
      {"a\tb\r\n\x1a", "a b   "},
      {"$.$", "FILE.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(expand(c.text), c.want) << c.text;
}

// A second scan would read the "$\" inside the name as the other panel's path and put "D:\" there,
// so the names must come out unchanged.
TEST(MacroCodes, ANameIsNeverReadAsCodesAgain) {
  MacroFacts f = facts();
  f.name = "'A$\\.TXT'";
  f.base = "'A$\\'";
  std::string out;
  ASSERT_EQ(expand_codes("x !.! ! $.$", f, out, 127), MACRO_OK);
  EXPECT_EQ(out, "x 'A$\\.TXT' 'A$\\' 'A$\\.TXT'");
}

// A result of exactly the limit still fits. The second case makes 120 + 1 + 8 = 129 bytes against
// 127, the third three times the 6 bytes of "C:\DOS", 18 against 15.
TEST(MacroCodes, AResultPastTheLimitIsNothing) {
  EXPECT_EQ(expand(std::string(127, 'x')), std::string(127, 'x'));
  EXPECT_EQ(expand(std::string(120, 'x') + " !.!"), "<too long>");
  EXPECT_EQ(expand("!\\!\\!\\", 15), "<too long>");
}

std::vector<TextPiece> pieces(std::string_view data, size_t max = MENU_PIECE_BYTES) {
  return split_pieces(data, max);
}

// The first line has 9 bytes with its line end: two cut pieces of 4, then the line end alone,
// which is not cut because it finishes the line.
TEST(MenuFile, LongLinesAreReadInPiecesMarkedCut) {
  auto p = pieces("abcdefgh\nxy", 4);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[0].text, "abcd");
  EXPECT_TRUE(p[0].cut);
  EXPECT_EQ(p[1].text, "efgh");
  EXPECT_TRUE(p[1].cut);
  EXPECT_EQ(p[2].text, "\n");
  EXPECT_FALSE(p[2].cut);
  EXPECT_EQ(p[3].text, "xy");
  EXPECT_FALSE(p[3].cut);
}

const MenuExpand kShown = [](std::string_view t, std::string& out) {
  return expand_codes(t, facts(), out, 255);
};
const MenuExpand kHost = [](std::string_view t, std::string& out) {
  return expand_codes(t, facts(), out, 127);
};

// The unindented comment lines end the entry above them, so " never" belongs to no entry, while
// the empty line under "b:" does not end its entry. MENUCHAIN stands on the first line under "F5:"
// but on the second under "f5:", where it is plain text.
constexpr const char kMenu[] =
    "  echo orphan\n"
    "A: Pack !.!\n"
    "  pack !.!\n"
    "\"a comment\n"
    "b: eight lines\n"
    " one\n two\n three\n\n four\n five\n six\n seven\n eight\n"
    "F3: broken\n"
    " first\n"
    "`ends here\n"
    " never\n"
    "F5: chained\n"
    "  x MENUCHAIN=other.mnu  \n"
    "f5: second\n"
    " echo\n"
    " y MENUCHAIN=queued.mnu\n";

TEST(MenuFile, TitlesSkipCommentsAndLinesBeforeTheFirstTitle) {
  const MenuListing m = list_menu(pieces(kMenu), kShown);
  const std::vector<std::string> want = {"A: Pack FILE.TXT", "b: eight lines", "F3: broken",
                                         "F5: chained", "f5: second"};
  EXPECT_EQ(m.titles, want);
}

// A title's index goes through m.piece to reach its piece number. Entry 1 keeps the first six of
// its eight commands, and the empty line takes no place among them.
TEST(MenuFile, EntriesQueueTheirLinesChainsOpenOtherFiles) {
  const auto p = pieces(kMenu);
  const MenuListing m = list_menu(p, kShown);
  auto entry = [&](int t) { return menu_entry(p, m.piece[static_cast<size_t>(t)], kShown, kHost); };
  EXPECT_EQ(entry(0).commands, std::vector<std::string>{"pack FILE.TXT"});
  const std::vector<std::string> six = {"one", "two", "three", "four", "five", "six"};
  EXPECT_EQ(entry(1).commands, six);
  EXPECT_EQ(entry(2).commands, std::vector<std::string>{"first"});
  EXPECT_EQ(entry(3).result, MENU_CHAIN);
  EXPECT_EQ(entry(3).chain, "other.mnu");
  const MenuEntry second = entry(4);
  EXPECT_EQ(second.result, MENU_RUN);
  EXPECT_EQ(second.commands, (std::vector<std::string>{"echo", "y MENUCHAIN=queued.mnu"}));
}

// The long line has 11 + 130 + 1 = 142 bytes and is cut in reading. The line of q's is read whole,
// but its two path codes grow to 6 bytes each, giving 130 against 127. The rest of the cut line
// starts with 'p' and can count as a title, so entry B is taken from the back of the list.
TEST(MenuFile, ALineThatDoesNotFitOrWasCutRunsNothing) {
  const std::string long_line = " rm -rf /a/" + std::string(130, 'p') + "\n";
  const std::string data = "A: cut\n echo 1\n" + long_line + "B: long\n echo 2\n " +
                           std::string(115, 'q') + " !\\!\\\n";
  const auto p = pieces(data);
  const MenuListing m = list_menu(p, kShown);
  ASSERT_GE(m.titles.size(), 2u);
  const MenuEntry cut = menu_entry(p, m.piece[0], kShown, kHost);
  EXPECT_EQ(cut.result, MENU_CUT);
  EXPECT_TRUE(cut.commands.empty());
  const MenuEntry too_long = menu_entry(p, m.piece.back(), kShown, kHost);
  EXPECT_EQ(too_long.result, MENU_TOO_LONG);
  EXPECT_TRUE(too_long.commands.empty());
}

// The colon must follow the key at once, so "F1" does not take "F12: twelve" and "N" does not take
// "No colon".
TEST(MenuFile, HotKeysFirstTitleWinsWithoutRegardToCase) {
  const std::vector<std::string> titles = {"A: one", "f3: three", "F3: again", "x:", "F12: twelve",
                                           "No colon"};
  struct Case {
    const char* key;
    int want;
  } cases[] = {{"a", 0}, {"A", 0}, {"F3", 1}, {"X", 3}, {"x", 3}, {"F12", 4}, {"F1", -1}, {"N", -1}};
  for (const Case& c : cases) EXPECT_EQ(menu_hot_key(titles, c.key), c.want) << c.key;
}

constexpr const char kExt[] =
    "txt: view !.!\n"
    "doc# print !.!\n"
    "*: all !.!\n"
    "  : bare !.!\n"
    "*.*: every !.!\n"
    "*.*@ alt !.!\n";

// EXE stops at the "*:" line with nothing, though "*.*:" follows, while BTM is no program
// extension and takes the star line.
TEST(Associations, FirstMatchingLineOfTheKeysSeparator) {
  const auto p = pieces(kExt, EXT_PIECE_BYTES);
  struct Case {
    const char* ext;
    char sep;
    const char* want;  // null: nothing associated
  } cases[] = {
      {"TXT", ':', "view !.!"}, {"txt", ':', "view !.!"}, {"DOC", ':', "all !.!"},
      {"DOC", '#', "print !.!"}, {"TXT", '#', nullptr},   {"", ':', "bare !.!"},
      {"", '@', "alt !.!"},      {"EXE", ':', nullptr},   {"COM", ':', nullptr},
      {"BAT", ':', nullptr},     {"BTM", ':', "all !.!"}, {"EXE", '@', nullptr},
  };
  for (const Case& c : cases) {
    const Association a = find_ext_line(p, c.ext, c.sep);
    if (c.want) {
      EXPECT_EQ(a.result, ASSOC_FOUND) << c.ext << c.sep;
      EXPECT_EQ(a.command, c.want) << c.ext << c.sep;
    } else {
      EXPECT_EQ(a.result, ASSOC_NONE) << c.ext << c.sep;
    }
  }
  // Without a blank line for it, a file without extension takes only star, dot, star.
  EXPECT_EQ(find_ext_line(pieces("*: all\n*.*: every\n", EXT_PIECE_BYTES), "", ':').command,
            "every");
}

// After the first 253 bytes, 12 x's and "txt: rest" are left for the second piece. In the second
// text the cut line is for doc, so it is passed over and the search reaches "txt: real".
TEST(Associations, ACutLineRunsNothingAndItsRestIsNoLine) {
  const std::string data = "txt: " + std::string(260, 'x') + "txt: rest\n";
  const Association a = find_ext_line(pieces(data, EXT_PIECE_BYTES), "TXT", ':');
  EXPECT_EQ(a.result, ASSOC_CUT);
  const std::string other = "doc: " + std::string(260, 'x') + "txt: rest\ntxt: real\n";
  EXPECT_EQ(find_ext_line(pieces(other, EXT_PIECE_BYTES), "TXT", ':').command, "real");
}

}  // namespace
