// The Enter keys on real panels: typed text, directories, programs by extension or execute
// bit, the directory's QX.EXT, the names typed with Ctrl-J, and Esc on the command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "commands.h"
#include "dos.h"
#include "host_shell_run.h"
#include "input.h"
#include "panel_commands.h"
#include "panel_fixture.h"
#include "panel_wiring.h"

namespace {

// For a command, enter_key() leaves the text in settings.command_line and sets ST_RUN_COMMAND, and
// the tests read both back through line() and runs(). The line is set and the state cleared before
// a key, so that neither shows the result of the case before.
class EnterKey : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    install_panel_wiring();
    settings.options |= OPT_PANELS_ON;
    set_line("", 0);
  }
  // The active panel re-read with the cursor on `name`.
  void on(const std::string& name) {
    Panel& p = *active_panel();
    // PF_REREAD makes the next draw read the directory again, which picks up files written since
    // the last one.
    p.flags |= PF_REREAD | PF_REDRAW;
    draw_all();
    const int i = find(p, name);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(i, 0) << name << " in " << names(p);
    panel_set_current(p, i);
    settings.state = 0;
  }
  static void set_line(const std::string& text, int cursor) {
    cmd_set_text(text);
    settings.cmd_cursor = static_cast<uint16_t>(cursor);
    settings.cmd_scroll = 0;
  }
  // The length is bounded by LINE_BYTES, so a full line without a closing zero is not read past
  // its end.
  static std::string line() { return std::string(settings.command_line, strnlen(settings.command_line, LINE_BYTES)); }
  static bool runs() { return settings.state & ST_RUN_COMMAND; }
};

TEST_F(EnterKey, TypedTextRunsWithPlainEnterOnly) {
  file("prog.exe");
  on("prog.exe");
  // Ten characters with the cursor at the end; dropping the two blanks must also move the cursor
  // from 10 to 8.
  set_line("  make all", 10);
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_TRUE(runs());
  EXPECT_EQ(line(), "make all") << "leading blanks are removed";
  EXPECT_EQ(settings.cmd_cursor, 8);

  // Shift-Enter and Alt-Enter act on the file even with typed text: a program runs with plain
  // Enter only, so without an association nothing happens.
  for (uint16_t code : {EV_ENTER | EV_SHIFT, EV_ENTER | EV_ALT}) {
    settings.state = 0;
    set_line("make", 4);
    enter_key(active_panel(), code, true);
    EXPECT_FALSE(runs()) << code;
    EXPECT_EQ(line(), "make");
  }
  settings.state = 0;
  set_line("make", 4);
  // The false stands for a double click: the typed text has no say and is replaced by the command
  // of the file.
  enter_key(active_panel(), EV_ENTER, false);
  EXPECT_TRUE(runs());
  EXPECT_EQ(line(), "./prog.exe") << "the double click runs the file, not the text";

  settings.state = 0;
  set_line("   ", 3);
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_TRUE(runs()) << "blanks only act on the current file";
  EXPECT_EQ(line(), "./prog.exe");
}

TEST_F(EnterKey, DirectoriesAreEnteredAndOnlyProgramsRun) {
  dir("sub");
  on("SUB");
  // Entering the directory also sets the scene for the cases below, whose files are written to sub
  // and listed from there.
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_STREQ(active_panel()->path, "C:\\SUB");
  EXPECT_FALSE(runs());

  struct {
    const char* name;
    int mode;
    bool runs;
  } cases[] = {
      {"test.btm", 0644, true}, {"x.exe", 0644, true},       {"a.com", 0644, true},
      {"b.bat", 0644, true},    {"readme.txt", 0644, false}, {"script", 0755, true},
      {"exe", 0644, false},     {"notes.ex", 0644, false},
      {"data", 0755, false},  // the execute bit alone, as on a FAT stick: no program
  };
  // A program by its host nature: the execute bit and a "#!" line.
  for (auto& c : cases)
    ASSERT_TRUE(host_write_file(host(std::string("sub/") + c.name),
                                std::string_view(c.name) == "script" ? "#!/bin/sh\n" : "x", c.mode));
  for (auto& c : cases) {
    on(c.name);
    set_line("", 0);
    enter_key(active_panel(), EV_ENTER, true);
    EXPECT_EQ(runs(), c.runs) << c.name;
    EXPECT_EQ(line(), c.runs ? std::string("./") + c.name : "") << c.name;
  }
}

TEST_F(EnterKey, TheDirectorysAssociationsWinAndNothingRunsWithoutEntriesOrPanels) {
  file("prog.exe");
  file("makefile");
  file("notes.txt");
  // The mark after the extension picks the key: # for Shift-Enter, @ for Alt-Enter and : for plain
  // Enter. So prog.exe gives "shifted", "alted" or, lacking a colon line, itself, and notes.txt
  // with Shift-Enter gives nothing.
  ASSERT_TRUE(host_write_file(host("qx.ext"), "exe# shifted\nexe@ alted\ntxt: viewed\n : plain\n"));
  struct {
    const char* name;
    uint16_t code;
    const char* line;  // "" when nothing runs
  } cases[] = {
      {"prog.exe", EV_ENTER | EV_SHIFT, "shifted"},
      {"prog.exe", EV_ENTER | EV_ALT, "alted"},
      {"prog.exe", EV_ENTER, "./prog.exe"},  // no ':' line for it: the program itself
      {"notes.txt", EV_ENTER, "viewed"},
      {"notes.txt", EV_ENTER | EV_SHIFT, ""},
      {"makefile", EV_ENTER, "plain"},  // a line for names without an extension
  };
  for (auto& c : cases) {
    on(c.name);
    set_line("", 0);
    enter_key(active_panel(), c.code, true);
    EXPECT_EQ(runs(), *c.line != 0) << c.name << " " << c.code;
    EXPECT_EQ(line(), c.line) << c.name << " " << c.code;
  }

  on("prog.exe");
  set_line("", 0);
  settings.options &= ~OPT_PANELS_ON;
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_FALSE(runs()) << "panels off";
}

TEST_F(EnterKey, NothingHappensWithoutAnEntry) {
  draw_all();
  ASSERT_EQ(panel_file_count(*active_panel()), 0);
  enter_key(active_panel(), EV_ENTER, true);
  EXPECT_FALSE(runs());
  set_line("cat ", 4);
  cmd_insert_name();
  EXPECT_EQ(line(), "cat ");
  EXPECT_TRUE(settings.state & ST_REDRAW_CMDLINE);
}

TEST_F(EnterKey, CtrlJTypesTheNameAndEscSwitchesThePanelsOnAnEmptyLine) {
  file("a.txt");
  file("longname.txt");
  on("a.txt");
  settings.options |= OPT_OVERTYPE;
  set_line("cat ", 4);
  cmd_insert_name();
  EXPECT_EQ(line(), "cat a.txt") << "no space in overtype mode";
  settings.options &= ~OPT_OVERTYPE;
  // In insert mode the name goes in at the cursor, here straight after the first a.txt, and a
  // blank follows it.
  cmd_insert_name();
  EXPECT_EQ(line(), "cat a.txta.txt ");
  on("longname.txt");
  // With 120 characters there is room for seven more: the line ends at 127, after "longnam", and
  // the blank is lost as well.
  set_line(std::string(120, 'x'), 120);
  cmd_insert_name();
  EXPECT_EQ(line(), std::string(120, 'x') + "longnam") << "typed as characters, up to the limit";

  set_line("dir", 3);
  cmd_escape();
  EXPECT_EQ(line(), "");
  EXPECT_TRUE(settings.options & OPT_PANELS_ON) << "a text is cleared first";
  cmd_escape();
  EXPECT_FALSE(settings.options & OPT_PANELS_ON);
  cmd_escape();
  EXPECT_TRUE(settings.options & OPT_PANELS_ON);
}

TEST_F(EnterKey, TheHistorysCtrlEnterTypesThePath) {
  // The directory need not exist: Ctrl-Enter types its path without entering it, so the panel
  // stays at the root.
  record_directory([] {
    Panel p{};
    std::snprintf(p.path, sizeof p.path, "C:\\FIRST");
    return p;
  }());
  draw_all();
  then_key(K_CTRL_ENTER, KB_CTRL);
  cmd_dir_history();
  EXPECT_EQ(line(), "C:\\FIRST ");
  EXPECT_STREQ(active_panel()->path, "C:\\");
  settings.options |= OPT_OVERTYPE;
  set_line("", 0);
  then_key(K_CTRL_ENTER, KB_CTRL);
  cmd_dir_history();
  EXPECT_EQ(line(), "C:\\FIRST") << "no space in overtype mode";
  set_line("", 0);
  then_key(K_ESC);
  cmd_dir_history();
  EXPECT_EQ(line(), "");
}

// Every name typed by Ctrl-J reaches the command as its own host name, and every program run
// by Enter runs, whatever the names hold.
TEST_F(EnterKey, AwkwardNamesReachTheHostShellUnharmed) {
  const char* const awkward[] = {
      "a$b.sh", "`id`", "(x)", "it's", "-rf", "a;b", "my file.txt", "x&y", "plain.txt",
      "README", "Привет.txt",
  };
  for (const char* n : awkward) ASSERT_TRUE(host_write_file(host(n)));
  // The second text does double duty: it is what the script echoes and the output expected from
  // it.
  const std::pair<const char*, const char*> programs[] = {
      {"RUN.SH", "ran RUN\n"}, {"tool", "ran tool\n"}, {"go $x.sh", "ran go\n"}, {"$(id)", "ran id\n"}};
  for (auto& [n, said] : programs)
    ASSERT_TRUE(host_write_file(host(n), std::string("#!/bin/sh\necho ") + said, 0755));
  draw_all();
  Panel& p = *active_panel();
  // The count shows that no awkward name was left out of the list, so the loop below meets each
  // one.
  ASSERT_EQ(panel_file_count(p), static_cast<int>(std::size(awkward) + std::size(programs)));
  for (int i = 0; i < panel_file_count(p); ++i) {
    std::string host_path;
    // The panel's name may differ from the one on the host, so it is mapped back and the part
    // after the last slash is compared.
    ASSERT_EQ(dos_host_path(std::string("C:\\") + panel_files(p)[i].name, host_path), 0);
    const std::string host_name = host_path.substr(host_path.rfind('/') + 1);
    panel_set_current(p, i);
    settings.state = 0;
    bool program = false;
    for (auto& [n, said] : programs)
      if (host_name == n) {
        program = true;
        set_line("", 0);
        enter_key(&p, EV_ENTER, true);
        ASSERT_TRUE(runs()) << n;
        // The line really runs in the host shell; an unquoted $(id) would be expanded and its
        // output run in place of the script.
        EXPECT_EQ(run_in_host_shell(root, line()), said)
            << n << " as " << line();
      }
    if (program) continue;
    // printf repeats its format for each argument, so a name split at its blank would show: my
    // file.txt would print [my] and [file.txt] on two lines. The cursor, at 16, is the end of the
    // text.
    set_line("printf '[%s]\\n' ", 16);
    cmd_insert_name();
    EXPECT_EQ(line().back(), ' ');
    // A name that would read as an option is given as a path.
    const std::string want = (host_name[0] == '-' ? "[./" : "[") + host_name + "]\n";
    EXPECT_EQ(run_in_host_shell(root, line()), want) << host_name << " as " << line();
  }
}

}  // namespace
