// Preloaded into a program under test: the first rename of a save's temporary file (a name
// that holds ".qx~") kills the program before the rename, as a power cut or a kill -9 would.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int rename(const char* from, const char* to) {
  if (strstr(from, ".qx~")) kill(getpid(), SIGKILL);
  int (*real)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}
