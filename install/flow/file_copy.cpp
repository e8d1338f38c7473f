// Copying one file of the list in blocks, with the progress bar and cancel.
#include <cstdio>
#include <vector>

#include "hostfs.h"
#include "installer.h"
#include "path_text.h"

namespace {

constexpr size_t block_size = 32000;

int percent_of(uint64_t part, uint64_t whole) {
  return whole ? static_cast<int>((part * 100 + whole / 2) / whole) : 100;
}

// Closes both files and deletes what was written of the destination.
int give_up(FILE* in, FILE* out, std::string_view dest, int result) {
  std::fclose(in);
  if (out) std::fclose(out);
  host_remove(dest);
  return result;
}

}  // namespace

int copy_file(Installer& inst, std::string_view source, std::string_view dest, std::string& failed_path) {
  InstallHost& h = inst.host;
  h.progress_text(PROGRESS_FILE_TEXT, std::string(1, '\r').append(upper(dest)));
  h.progress_bar(0);
  failed_path = source;
  FileStamp stamp;
  if (!h.file_stamp(source, stamp)) return INST_READ;
  FILE* in = host_open_read(source);
  if (!in) return INST_READ;
  // Two spellings of one file: creating the destination would truncate the source.
  if (upper(h.full_path(source)) == upper(h.full_path(dest))) {
    std::fclose(in);
    return INST_OK;
  }
  int64_t size = host_file_size(in);
  if (size < 0 || !host_seek(in, 0)) {
    std::fclose(in);
    return INST_READ;
  }
  FILE* out = host_create(dest);
  failed_path = dest;
  if (!out) {
    std::fclose(in);
    return INST_WRITE;
  }
  uint64_t total = static_cast<uint64_t>(size), done = 0;
  bool large = total > block_size;
  std::vector<char> block(block_size);
  for (;;) {
    h.pump();
    if (inst.cancel) return give_up(in, out, dest, INST_CANCELLED);
    size_t n = std::fread(block.data(), 1, block.size(), in);
    if (n == 0) {
      if (!std::ferror(in)) break;
      failed_path = source;
      return give_up(in, out, dest, INST_READ);
    }
    if (large) h.progress_bar(percent_of(done + n / 2, total));
    if (std::fwrite(block.data(), 1, n, out) != n) return give_up(in, out, dest, INST_DISK_FULL);
    done += n;
    if (large) h.progress_bar(percent_of(done, total));
  }
  // What the stream still held is written only now.
  if (std::fclose(out) != 0) return give_up(in, nullptr, dest, INST_DISK_FULL);
  if (!large) h.progress_bar(100);
  h.set_file_stamp(dest, stamp);
  std::fclose(in);
  return INST_OK;
}
