// The viewed file saved under another name: its bytes copied piece by piece into the new
// version that a save of the editor makes, so that the copy appears whole or not at all.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "dos.h"
#include "editor_internal.h"
#include "file_pager.h"
#include "msg_box.h"

namespace {

constexpr int kPiece = 1 << 20;

bool all_zero(const char* p, int n) { return n > 0 && p[0] == 0 && std::memcmp(p, p + 1, static_cast<size_t>(n) - 1) == 0; }

}  // namespace

int page_save_copy(const char* source, const char* target, uint16_t save_mode) {
  const std::string_view name = target ? target : "";
  if (const int r = save_link_check(name)) return r;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kPiece]);
  if (!buffer) return ED_NO_MEMORY;
  const int in = dos_open(source ? source : "", DOS_OPEN_READ);
  if (in < 0) return ED_IO_ERROR;
  const int out = save_create(name, save_mode);
  if (out < 0) {
    dos_close(in);
    return out;
  }
  const bool note = msg_box(&plain_spec, "   Saving file...   ", nullptr, MB_NO_WAIT) == 0;
  int r = 0;
  bool hole = false;  // the copy ends in a hole: its size is set at the end
  for (;;) {
    const int n = dos_read(in, buffer.get(), kPiece);
    if (n < 0) r = ED_IO_ERROR;
    if (n <= 0) break;
    hole = all_zero(buffer.get(), n);
    if (hole ? dos_seek(out, n, DOS_SEEK_CUR) < 0 : dos_write(out, buffer.get(), n) != n) {
      r = ED_IO_ERROR;
      break;
    }
  }
  // A write of no bytes makes the current place the file's end.
  if (r == 0 && hole && dos_write(out, buffer.get(), 0) != 0) r = ED_IO_ERROR;
  if (r == 0 && dos_commit(out) != 0) r = ED_IO_ERROR;
  dos_close(in);
  if (note) win_close();
  if (r != 0) {
    dos_discard(out);
    return r;
  }
  const int c = dos_close(out);
  return c < 0 ? ED_IO_ERROR : 0;
}
