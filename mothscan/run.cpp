#include "run.h"

namespace {

void perform(const Step& s, MothConsole& con) {
  switch (s.act) {
    case Act::Text: con.text(s.text); break;
    case Act::Clear: con.clear(); break;
    case Act::Cursor: con.cursor(s.value != 0); break;
    case Act::Tone: con.tone(s.value); break;
    case Act::Pause: con.pause(s.value); break;
  }
}

}  // namespace

int moth_run(std::span<const Step> script, MothConsole& con) {
  for (const Step& s : script) {
    perform(s, con);
    if (con.break_pending()) {
      con.take_break();
      for (const Step& b : moth_break_script()) perform(b, con);
      return 1;
    }
  }
  return 0;
}
