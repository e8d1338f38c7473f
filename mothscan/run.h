// Runs a script on a console; a break ends it through the break script.
#pragma once
#include <span>
#include <string_view>

#include "script.h"

class MothConsole {
 public:
  virtual ~MothConsole() = default;
  virtual void text(std::string_view cp866) = 0;
  virtual void clear() = 0;
  virtual void cursor(bool shown) = 0;
  virtual void tone(unsigned hz) = 0;
  // May end early when a break arrives.
  virtual void pause(unsigned ms) = 0;
  virtual bool break_pending() = 0;
  // Consumes the break; further ones are ignored while the break script runs.
  virtual void take_break() = 0;
};

// Returns the exit status: 0 after the whole script, 1 after a break. The interrupted step
// is not resumed.
int moth_run(std::span<const Step> script, MothConsole& con);
