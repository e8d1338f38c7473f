// What the host shell prints for a command line of the shell, run in a host directory: how
// the tests see that a line names its files as the user meant.
#pragma once
#include <cstdio>
#include <string>

#include "host_command.h"

inline std::string run_in_host_shell(const std::string& dir, const std::string& line) {
  const std::string cmd = "cd '" + dir + "' && /bin/sh -c " + shell_quote(host_command_line(line));
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
