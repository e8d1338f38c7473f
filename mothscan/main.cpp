// mothscan: the start screen of a virus scanner that finds its virus in the BIOS.
#include "con.h"
#include "run.h"
#include "script.h"
#include "speaker.h"

namespace {

class Terminal final : public MothConsole {
 public:
  void text(std::string_view cp866) override { con_write(cp866); }
  void clear() override { con_clear(); }
  void cursor(bool shown) override { con_cursor(shown); }
  void tone(unsigned hz) override { speaker_tone(hz); }
  void pause(unsigned ms) override { con_delay_ms(ms); }
  bool break_pending() override { return con_break_pending(); }
  void take_break() override { con_take_break(); }
};

}  // namespace

int main(int argc, char** argv) {
  con_open();
  Terminal terminal;
  int status = moth_run(moth_script(moth_repeat_wanted(argc, argv)), terminal);
  con_close();
  return status;
}
