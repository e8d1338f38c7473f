// Re-read requests by drive.
#include "fileops.h"
#include "settings.h"

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

void reread_drive_panels(char drive) {
  for (Panel* p : ring_order())
    if ((p->flags & PF_ON) && upper(p->path[0]) == upper(drive)) p->flags |= PF_REREAD | PF_REDRAW;
}
